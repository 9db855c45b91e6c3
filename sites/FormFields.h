#pragma once

// The controls of each site's form, by their place in the form of the page
// being left (FormValues::field). The pages in the data folder decide the
// order; a site reads its values by these names only.

namespace NameFortuneForm {
inline constexpr int Name = 0;
}

namespace BirthdayForm {
inline constexpr int Month = 0;
inline constexpr int Day = 1;
}

namespace MailFortuneForm {
inline constexpr int Address = 0;
}

namespace PhoneFortuneForm {
inline constexpr int Number = 0;
}

namespace CompatibilityForm {
inline constexpr int FirstName = 0;
inline constexpr int SecondName = 1;
}

namespace BoardForm {
inline constexpr int Name = 0;
inline constexpr int Message = 1;
}
