#include "skins/PhoneDesign.h"

#include "skins/SkinPictures.h"
#include "ui_WhiteSkin.h"
#include "ui_YellowSkin.h"

using namespace Qt::StringLiterals;

// The pictures live in a static library, so their registration is not automatic.
static void registerSkinPictures()
{
    Q_INIT_RESOURCE(skins);
}

namespace {

// The design's pictures are its one-to-one drawings; the window gets those
// drawn for the scale of the screen it opens on.
template <typename Ui>
PhoneControls setUpDesign(QWidget *window, const QString &bodyPicture, const QString &iconName)
{
    registerSkinPictures();
    Ui ui;
    ui.setupUi(window);
    const qreal scale = window->devicePixelRatioF();
    ui.bodyPicture->setPixmap(SkinPictures::bodyAt(bodyPicture, scale));
    ui.statusStrip->setPixmap(SkinPictures::sharpest(u":/art/status_strip.png"_s, scale));
    window->setWindowIcon(SkinPictures::programIcon(iconName));
    return PhoneControls{
        ui.bodyPicture, ui.statusStrip, ui.upKey, ui.displayKey, ui.browser,
        ui.backKey, ui.forwardKey, ui.mailKey, ui.netKey, ui.powerKey,
        ui.addressPanel, ui.addressEntry, ui.showPageKey,
    };
}

}

PhoneDesign yellowDesign()
{
    return {[](QWidget *window) {
        return setUpDesign<Ui::YellowSkin>(window, u":/art/yellow_body.png"_s, u"tavorolan-yellow"_s);
    }};
}

PhoneDesign whiteDesign()
{
    return {[](QWidget *window) {
        return setUpDesign<Ui::WhiteSkin>(window, u":/art/white_body.png"_s, u"tavorolan-white"_s);
    }};
}
