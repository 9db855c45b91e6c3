// The phone's body drawn in its skin, and its fit to the device.
import { element, ui } from './page.js';

const skins = {
    yellow: { name: 'yellow', body: 'yellow_body', bodyWidth: 340, width: 338, height: 728 },
    white: { name: 'white', body: 'white_body', bodyWidth: 409, width: 402, height: 769 },
};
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

// The whole phone on the device, its shape kept, in the middle.
export function fit() {
    const { width, height } = skin;
    const scale = Math.min(window.innerWidth / width, window.innerHeight / height);
    const left = (window.innerWidth - width * scale) / 2;
    const top = (window.innerHeight - height * scale) / 2;
    ui.stage.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
    ui.bodyDrawing.sizes = `${Math.ceil(skin.bodyWidth * scale)}px`;
    ui.statusStrip.sizes = `${Math.ceil(stripWidth * scale)}px`;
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
}
