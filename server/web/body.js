// The phone's body drawn in its skin, and its fit to the device.
import { element, ui } from './page.js';

// Each skin's phone in design pixels: the body's drawing, the phone, where
// the body stands in its drawing (the ground around it left out) and where
// its keypad begins, below the screen.
const skins = {
    yellow: {
        name: 'yellow', body: 'yellow_body', bodyWidth: 340, bodyHeight: 730, width: 338, height: 728,
        bodyBox: { left: 6, top: 5, right: 332, bottom: 723 }, keypadTop: 522,
    },
    white: {
        name: 'white', body: 'white_body', bodyWidth: 409, bodyHeight: 762, width: 402, height: 769,
        bodyBox: { left: 26, top: 12, right: 377, bottom: 752 }, keypadTop: 562,
    },
};
// Between the screen's part of the body and its keypad, laid beside it.
const besideGap = 12;
// The corners of the body's two parts, where it is cut apart.
const cutRadius = 24;
const stripWidth = 281;
let skin = skins.yellow;

export function applySkin(name) {
    skin = Object.hasOwn(skins, name) ? skins[name] : skins.yellow;
    ui.phone.classList.remove(...Object.keys(skins));
    ui.phone.classList.add(skin.name);
    // The program's icon in the skin's colour, for the tab and a home screen.
    element('icon').href = `/phone/art/icons/tavorolan-${skin.name}-32.png`;
    element('home-icon').href = `/phone/art/icons/tavorolan-${skin.name}-256.png`;
    ui.bodyDrawing.srcset = drawings(skin.body, skin.bodyWidth);
    ui.bodyDrawing.src = `/phone/art/${skin.body}.png`;
    ui.bodyDrawing.style.width = skin.bodyWidth + 'px';
    ui.statusStrip.srcset = drawings('status_strip', stripWidth);
    ui.statusStrip.src = '/phone/art/status_strip.png';
    fit();
}

// The art is drawn at 1×, 1.5× and 2×: the browser takes the one that the
// phone's size on the device and its pixel ratio ask for.
function drawings(name, width) {
    return `/phone/art/${name}.png ${width}w, /phone/art/${name}@1.5x.png ${Math.round(width * 1.5)}w, ` +
        `/phone/art/${name}@2x.png ${width * 2}w`;
}

// The phone laid out with its keypad beside the screen: the body's two
// parts side by side, the keypad's in the middle of the screen's height.
function besideLayout() {
    const { left, top, right, bottom } = skin.bodyBox;
    const partWidth = right - left;
    const height = skin.keypadTop - top;
    return {
        width: 2 * partWidth + besideGap,
        height,
        keypadX: partWidth + besideGap,
        keypadY: top + (height - (bottom - skin.keypadTop)) / 2 - skin.keypadTop,
    };
}

function scaleFor(layout) {
    return Math.min(window.innerWidth / layout.width, window.innerHeight / layout.height);
}

// The whole phone on the device, its shape kept, in the middle: upright,
// or with its keypad beside the screen where that shows it larger, as on
// a tablet in landscape or a laptop's wide screen.
export function fit() {
    const upright = { width: skin.width, height: skin.height };
    const beside = besideLayout();
    const layout = scaleFor(beside) > scaleFor(upright) ? beside : upright;
    layBeside(layout === beside ? beside : null);
    const { width, height } = layout;
    const scale = scaleFor(layout);
    const left = (window.innerWidth - width * scale) / 2;
    const top = (window.innerHeight - height * scale) / 2;
    ui.stage.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
    ui.bodyDrawing.sizes = `${Math.ceil(skin.bodyWidth * scale)}px`;
    ui.statusStrip.sizes = `${Math.ceil(stripWidth * scale)}px`;
}

// The phone's parts keep their places of the upright design: laid beside,
// the whole moves by the ground left out, the keypad's part beside the
// screen's, and the body's drawing shows each part, cut apart with round
// corners.
function layBeside(beside) {
    const phone = ui.phone;
    phone.classList.toggle('beside', Boolean(beside));
    phone.style.width = beside ? `${beside.width}px` : '';
    phone.style.height = beside ? `${beside.height}px` : '';
    ui.bodyPicture.style.clipPath = '';
    if (!beside)
        return;
    const { left, top, right } = skin.bodyBox;
    phone.style.setProperty('--shift-x', `${-left}px`);
    phone.style.setProperty('--shift-y', `${-top}px`);
    phone.style.setProperty('--keypad-x', `${beside.keypadX - left}px`);
    phone.style.setProperty('--keypad-y', `${beside.keypadY - top}px`);
    const sides = `${skin.bodyWidth - right}px`;
    ui.bodyPicture.style.clipPath =
        `inset(0 ${sides} ${skin.bodyHeight - skin.keypadTop}px ${left}px round 0 0 ${cutRadius}px ${cutRadius}px)`;
    ui.keypadPicture.style.clipPath =
        `inset(${skin.keypadTop}px ${sides} 0 ${left}px round ${cutRadius}px ${cutRadius}px 0 0)`;
}

// The body is drawn on a ground of the picture's own key colour, the
// colour of its bottom-left pixel, which the desktop leaves out: so does
// the copy shown here, with the outline's half-tones next to the ground,
// as the desktop's window shape leaves out each pixel the ground touches.
export function drawBody() {
    const drawing = ui.bodyDrawing;
    const { naturalWidth: width, naturalHeight: height } = drawing;
    const canvas = ui.bodyPicture;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = skin.bodyWidth + 'px';
    canvas.style.height = (skin.bodyWidth * height / width) + 'px';
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(drawing, 0, 0);
    const picture = context.getImageData(0, 0, width, height);
    const pixels = picture.data;
    const key = (height - 1) * width * 4;
    const [red, green, blue] = [pixels[key], pixels[key + 1], pixels[key + 2]];
    const ground = new Uint8Array(width * height);
    for (let pixel = 0; pixel < ground.length; ++pixel) {
        const at = pixel * 4;
        ground[pixel] = pixels[at] === red && pixels[at + 1] === green && pixels[at + 2] === blue ? 1 : 0;
    }
    const touchesGround = pixel => {
        const x = pixel % width;
        return ground[pixel] || (x > 0 && ground[pixel - 1]) || (x < width - 1 && ground[pixel + 1]) ||
            ground[pixel - width] === 1 || ground[pixel + width] === 1;
    };
    for (let pixel = 0; pixel < ground.length; ++pixel) {
        if (touchesGround(pixel))
            pixels[pixel * 4 + 3] = 0;
    }
    context.putImageData(picture, 0, 0);
    // The keypad's part, for the phone laid beside.
    const keypad = ui.keypadPicture;
    keypad.width = width;
    keypad.height = height;
    keypad.style.width = canvas.style.width;
    keypad.style.height = canvas.style.height;
    keypad.getContext('2d').drawImage(canvas, 0, 0);
}
