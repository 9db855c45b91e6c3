#include "skins/PhoneDesign.h"

#include "ui_WhiteSkin.h"
#include "ui_YellowSkin.h"

// The pictures live in a static library, so their registration is not automatic.
static void registerSkinPictures()
{
    Q_INIT_RESOURCE(skins);
}

namespace {

template <typename Ui>
PhoneControls setUpDesign(QWidget *window)
{
    registerSkinPictures();
    Ui ui;
    ui.setupUi(window);
    return PhoneControls{
        ui.bodyPicture, ui.statusStrip, ui.upKey, ui.displayKey, ui.downKey, ui.browser,
        ui.backKey, ui.forwardKey, ui.mailKey, ui.netKey, ui.powerKey,
        ui.addressPanel, ui.addressEntry, ui.showPageKey,
    };
}

}

PhoneDesign yellowDesign()
{
    return {&setUpDesign<Ui::YellowSkin>};
}

PhoneDesign whiteDesign()
{
    return {&setUpDesign<Ui::WhiteSkin>};
}
