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
        ui.Image1, ui.Image2, ui.btnUp, ui.btnCenter, ui.btnDown, ui.WebBrowser1,
        ui.btnLeft, ui.btnRight, ui.btnMail, ui.btnNet, ui.btnEnd,
        ui.pnlMail, ui.lblMailTitle, ui.lblNewAddress, ui.lblNewSubject, ui.lblNewBody,
        ui.lblButtonLeft, ui.lblButtonRight, ui.lblButtonUp, ui.lblButtonCenter,
        ui.lblMailSend, ui.lblMailAddress, ui.ComboBoxMail, ui.txtNewSubject, ui.txtNewBody,
        ui.ListBox1, ui.pnlURL, ui.lblURL, ui.lblURL2, ui.txtURL, ui.btnURL,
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
