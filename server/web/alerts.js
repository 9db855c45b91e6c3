// The banners and the shake, played from the server's steps.
import { changeDraft } from './mail.js';
import { api, seat, ui } from './page.js';
import { loadAnswer } from './screen-page.js';

const sendingText = 'メール送信中';
const arrivedText = 'メールを受信しました';

const shake = { timer: 0, tick: 0 };
const banner = { timer: 0, ticks: 0 };

function showBanner(text) {
    ui.banner.textContent = text;
    ui.banner.hidden = false;
}

function hideBanner() {
    if (seat.sending)
        showBanner(sendingText);
    else
        ui.banner.hidden = true;
}

// Until the mail has gone the banner says so, whatever it was playing.
export function showSendingBanner() {
    clearInterval(banner.timer);
    banner.timer = 0;
    showBanner(sendingText);
}

export function startSendingBanner() {
    changeDraft({ recipient: '', subject: '', body: '' });
    banner.ticks = 0;
    showBanner(sendingText);
    // A banner already running keeps the rhythm of its ticks.
    if (!banner.timer)
        banner.timer = setInterval(advanceSendingBanner, seat.steps.banner.intervalMs);
}

function advanceSendingBanner() {
    const steps = seat.steps.banner.steps;
    const step = steps[Math.min(banner.ticks, steps.length - 1)];
    ++banner.ticks;
    if (step === 'SaySent') {
        ui.banner.textContent = '送信しました';
    } else if (step === 'Hide') {
        ui.banner.hidden = true;
        clearInterval(banner.timer);
        banner.timer = 0;
    }
}

export function startShake() {
    shake.tick = 0;
    if (!shake.timer)
        shake.timer = setInterval(shakeOnce, seat.steps.shake.intervalMs);
}

function shakeOnce() {
    const ticks = seat.steps.shake.ticks;
    const step = ticks[shake.tick];
    ui.phone.style.transform = `translate(${step.dx}px, ${step.dy}px)`;
    if (step.banner)
        showBanner(arrivedText);
    ++shake.tick;
    if (shake.tick < ticks.length)
        return;
    clearInterval(shake.timer);
    shake.timer = 0;
    ui.phone.style.transform = '';
    hideBanner();
    loadAnswer(api.alertEnded());
}
