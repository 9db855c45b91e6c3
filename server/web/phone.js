// The phone of a browser seat. It runs no rule of the phone: every key, row
// and navigation goes to the room server, and the page draws what the
// server's answers and events say, as the desktop window draws its session.
import { applySkin, drawBody, fit } from './body.js';
import { keepBackInThePhone } from './browser-back.js';
import { showError } from './dialog.js';
import { drawState, followEvents } from './events.js';
import { listenToKeys } from './keys.js';
import { api, seat, ui } from './page.js';
import { pageSaid } from './screen-page.js';
import { asset } from './seat-api.js';

function listen() {
    listenToKeys(showSeat);
    window.addEventListener('message', pageSaid);
    keepBackInThePhone();
    ui.bodyDrawing.addEventListener('load', drawBody);
    window.addEventListener('resize', fit);
}

// The seat as the server has it, drawn, and its events followed from there:
// at start, and when the phone is switched on again.
async function showSeat() {
    try {
        const state = await api.state();
        if (!new URLSearchParams(location.search).has('skin'))
            applySkin(state.skin);
        drawState(state);
    } catch (error) {
        showError(error);
        return;
    }
    followEvents();
}

async function start() {
    listen();
    applySkin(new URLSearchParams(location.search).get('skin') || 'yellow');
    try {
        seat.steps = JSON.parse(await asset('steps.json'));
    } catch (error) {
        showError(error);
        return;
    }
    showSeat();
}

start();
