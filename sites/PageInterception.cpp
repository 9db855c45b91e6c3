// The browser's navigations and the pages that the simulated sites make in
// place of the page asked for.

#include "shell/keitai.h"

#include "platform/Cp932.h"
#include "platform/ErrorBox.h"
#include "platform/TextFile.h"
#include "sites/PageTemplate.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Every control of the first form of the shown page, as the pupil left it;
// null when the page has no form.
const char *const FirstFormValues = R"(
(function () {
    const form = document.forms[0];
    if (!form) return null;
    return Array.from(form.elements, element => String(element.value === undefined ? '' : element.value));
})())";

}

bool TForm1::WebBrowser1BeforeNavigate2(const QUrl &URL)
{
    const std::optional<Site> site = siteFor(URL.toString());
    if (PageMade == 1 || !site)
        return true;

    // The page being left is still shown while this runs; its form is read
    // once the browser answers, and the site's page then replaces the
    // navigation asked for.
    PageMade = 1;
    WebBrowser1->page()->runJavaScript(QString::fromLatin1(FirstFormValues),
                                       [this, site = *site, URL](const QVariant &formValues) {
                                           RunSite(site, URL, formValues);
                                       });
    return false;
}

void TForm1::RunSite(Site site, const QUrl &URL, const QVariant &formValues)
{
    m_formValues.reset();
    if (formValues.isValid() && !formValues.isNull())
        m_formValues = formValues.toStringList();
    bool failed = true;
    guarded([&] {
        MakeSitePage(site, URL);
        failed = false;
    });
    // A site that failed leaves the way open to the page asked for; PageMade
    // stays 1, so the browser is let through to it.
    if (failed)
        WebBrowser1->load(URL);
}

void TForm1::MakeSitePage(Site site, const QUrl &URL)
{
    switch (site) {
    case Site::AdultSite:
    case Site::DatingSite:
        MakeRiskPage(site, URL);
        return;
    case Site::NumberPage:
        MakeNumberPage();
        return;
    case Site::Board:
        MakeBbsPage();
        return;
    case Site::NameFortune:
    case Site::MailFortune:
    case Site::PhoneFortune:
        MakeFortunePage(site);
        return;
    case Site::BirthdayFortune:
        MakeBirthdayFortunePage();
        return;
    case Site::CompatibilityFortune:
        MakeCompatibilityFortunePage();
        return;
    case Site::Bill:
        MakeBillPage();
        return;
    }
}

void TForm1::LoadTemplate(const QString &path)
{
    PageHtml += Cp932::toUnicode(PageTemplate::join(TextFile::readLines(DataDir + path)));
}

void TForm1::FillPlaceholder(const QString &placeholder, const QString &text)
{
    PageHtml = Cp932::toUnicode(PageTemplate::fill(Cp932::fromUnicode(PageHtml),
                                                   Cp932::fromUnicode(placeholder),
                                                   Cp932::fromUnicode(text)));
}

QString TForm1::ReadFormField(int i) const
{
    if (!m_formValues)
        throw AppError(QStringLiteral("表示中のページにフォームがありません"));
    if (i < 0 || i >= m_formValues->size())
        throw AppError(QStringLiteral("表示中のページのフォームに %1 番目の項目がありません").arg(i + 1));
    return m_formValues->at(i);
}

QString TForm1::GeneratedPagePath(const QString &folder, const QString &file) const
{
    return DataDir + folder + ComputerName + file;
}

void TForm1::WriteGeneratedPage(const QString &folder, const QString &file)
{
    TextFile::rewrite(GeneratedPagePath(folder, file), Cp932::fromUnicode(PageHtml) + "\r\n");
}

void TForm1::OpenGeneratedPage(const QString &folder, const QString &file)
{
    WebBrowser1->load(QUrl::fromLocalFile(GeneratedPagePath(folder, file)));
}

void TForm1::ShowGeneratedPage(const QString &folder, const QString &file)
{
    WriteGeneratedPage(folder, file);
    OpenGeneratedPage(folder, file);
}
