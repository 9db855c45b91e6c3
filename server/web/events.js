// What the server says of the seat, drawn: its whole state once, then each
// event as it comes.
import { showSendingBanner, startSendingBanner, startShake } from './alerts.js';
import { showDialog, showFailure, takenOverText } from './dialog.js';
import { powerOff } from './keys.js';
import {
    changeDraft, fillList, listRecipients, showBox, showCompose, showEmptiedBox, showLinkKeys, showMail, showMenu,
    showScreen,
} from './mail.js';
import { eventTypes } from './event-types.js';
import { api, seat, ui } from './page.js';
import { goBack, goForward, loadFrame } from './screen-page.js';

const eventDrawers = {
    screen: event => showScreen(event.screen),
    addressOffered: event => { ui.addressEntry.value = event.address; },
    load: event => loadFrame(event.url),
    back: goBack,
    forward: goForward,
    mailMenu: event => showMenu(event.rows),
    box: event => showBox(event.folder, event.hasMail),
    mailList: event => fillList(event.rows, event.selected),
    mailShown: showMail,
    boxEmptied: event => showEmptiedBox(event.folder),
    compose: showCompose,
    draft: changeDraft,
    mailLink: event => showLinkKeys(event.found),
    sendStarted: () => {
        // Until the mail has gone the banner says so, and the views take
        // nothing that the send would then empty.
        seat.sending = true;
        ui.views.classList.add('busy');
        showSendingBanner();
    },
    sendEnded: event => {
        seat.sending = false;
        ui.views.classList.remove('busy');
        if (event.sent)
            startSendingBanner();
        else
            ui.banner.hidden = true;
        if (seat.poweringOff)
            powerOff();
    },
    bannerKept: () => { ui.banner.hidden = false; },
    mailsArrived: startShake,
    unread: event => { ui.unreadMark.toggleAttribute('hidden', !event.marked); },
    failed: event => showFailure(event.text, event.toPupil),
    recipients: event => listRecipients(event.names),
    takenOver: () => {
        // The other device has the seat now: this one shows why and
        // takes nothing more.
        api.stop();
        showDialog(takenOverText);
        ui.dialogOk.hidden = true;
        ui.phone.inert = true;
    },
    // The events the page has are gone, or were never this run's.
    reload: async () => drawState(await api.state()),
};

// The server lists every event it sends: a page that drew one of them with
// nothing would wait for what never comes, and would ask again and again.
const undrawn = eventTypes.filter(type => !Object.hasOwn(eventDrawers, type));
const unsent = Object.keys(eventDrawers).filter(type => !eventTypes.includes(type));
if (undrawn.length || unsent.length)
    throw new Error(`events.js: no drawer for ${undrawn.join(', ') || '-'}; never sent: ${unsent.join(', ') || '-'}`);

function drawEvent(event) {
    return eventDrawers[event.type](event);
}

export function drawState(state) {
    seat.sending = Boolean(state.sending);
    listRecipients(state.recipients || []);
    changeDraft(state.draft || {});
    ui.unreadMark.toggleAttribute('hidden', !state.unread);
    loadFrame(state.address);
    showScreen(state.screen);
    if (state.screen === 'MailMenu') {
        showMenu(state.menuRows || []);
    } else if (state.screen === 'Inbox' || state.screen === 'Outbox') {
        const box = state.box;
        showBox(box.folder, box.hasMail);
        fillList(box.rows, box.selected);
        if (box.shown) {
            showMail({ folder: box.folder, ...box.shown });
            showLinkKeys(Boolean(state.linkFound));
        }
    } else if (state.screen === 'Compose') {
        showCompose();
    }
    if (seat.sending)
        eventDrawers.sendStarted();
}

export function followEvents() {
    return api.follow({ draw: drawEvent, takenOver: eventDrawers.takenOver });
}
