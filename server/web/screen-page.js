// The site's page on the phone's screen: its own history, and its links and
// forms handed to the server, which answers with the page to show.
import { showError } from './dialog.js';
import { api, ui } from './page.js';

// The screen's own history: the pages it arrived at, and where it stands.
const frameHistory = { entries: [], index: -1, step: 0, asked: null };

// A call whose answer may name the page for the screen, loaded even when
// the call failed; the failure shows over it.
export function loadAnswer(call, step = 0) {
    return call.then(answer => {
        if (answer.load)
            loadFrame(answer.load, step);
    }, error => {
        if (error.answer && error.answer.load)
            loadFrame(error.answer.load, step);
        showError(error);
    });
}

export function loadFrame(url, step = 0) {
    frameHistory.step = step;
    frameHistory.asked = url;
    // Each page takes the place of the one before in the browser's own
    // history: the screen keeps its history itself (frameHistory), which
    // the phone's back and forward keys walk, through the server.
    if (shownPage.freshFrame)
        freshScreen(url);
    else
        ui.screen.contentWindow.location.replace(url);
}

// A browser going back in its own history puts each frame back to the page
// it showed then. The screen's frame is therefore one of a name no entry of
// that history knows: a new one for the first page (a reload keeps the
// entries), and another for the next page once an entry has been added
// (browser-back.js), so that going back leaves the screen alone. It is made
// with its page, so that it loads no empty page first.
function freshScreen(url) {
    shownPage.freshFrame = false;
    const old = ui.screen;
    const frame = document.createElement('iframe');
    for (const { name, value } of Array.from(old.attributes)) {
        if (name !== 'src' && name !== 'name')
            frame.setAttribute(name, value);
    }
    frame.name = `screen-${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    frame.addEventListener('load', frameLoaded);
    frame.src = url;
    old.replaceWith(frame);
    ui.screen = frame;
    shownPage.bridged = false;
}

export function loadNextPageInAFreshScreen() {
    shownPage.freshFrame = true;
}

export function goBack() {
    if (frameHistory.index > 0)
        leaveFrameFor(frameHistory.entries[frameHistory.index - 1], -1);
    else
        loadAnswer(api.lastAddress());
}

export function goForward() {
    if (frameHistory.index < frameHistory.entries.length - 1)
        leaveFrameFor(frameHistory.entries[frameHistory.index + 1], 1);
}

// The seat's page that stands for an address outside the room: the screen
// never stays on a page of another origin, which could lead nowhere back.
const outsidePage = new URL('outside', location.href).href;

// The pages on the screen run sandboxed, in an origin of their own: the
// phone page reads nothing of them. A page of the room tells what is
// needed by message (screen-bridge.js), answering what it is asked; a page
// that answers nothing is a file of the room that is no page (a picture),
// or a page outside the room.
const silentAfterMs = 1000;
const shownPage = { loads: 0, bridged: false, arrived: null, asked: 0, answers: new Map(), freshFrame: true };

// Asks the page on the screen; null when it has no answer in time.
function askPage(type) {
    if (!ui.screen.contentWindow)
        return Promise.resolve(null);
    const id = ++shownPage.asked;
    return new Promise(resolve => {
        const silence = setTimeout(() => {
            shownPage.answers.delete(id);
            resolve(null);
        }, silentAfterMs);
        shownPage.answers.set(id, answer => {
            clearTimeout(silence);
            resolve(answer);
        });
        // The page's origin has no name: what is asked is no secret.
        ui.screen.contentWindow.postMessage({ type, id }, '*');
    });
}

function readFirstForm() {
    return shownPage.bridged ? askPage('readForm').then(answer => answer && answer.form) : Promise.resolve(null);
}

// The page on the screen is being left for url: the server answers with
// the page to show instead, a site's page or the one asked for.
async function leaveFrameFor(url, step = 0, form = undefined) {
    loadAnswer(api.navigate(url, form === undefined ? await readFirstForm() : form), step);
}

let pageLeads = () => {};

// Told of each link or form the page on the screen leads to, before the
// navigation starts.
export function whenThePageLeads(listener) {
    pageLeads = listener;
}

function isForm(form) {
    return form === null || (Array.isArray(form) && form.every(value => typeof value === 'string'));
}

// What the page on the screen says. It is trusted no more than a click on
// it: a link it follows is a navigation the server answers.
export function pageSaid(event) {
    const said = event.data;
    if (event.source !== ui.screen.contentWindow || !said || typeof said !== 'object')
        return;
    if (said.type === 'leave' && typeof said.url === 'string' && isForm(said.form)) {
        pageLeads();
        leaveFrameFor(said.url, 0, said.form);
        return;
    }
    const answered = shownPage.answers.get(said.id);
    if (!answered || (said.type === 'here' && (typeof said.url !== 'string' || typeof said.page !== 'string'))
        || (said.type === 'form' && !isForm(said.form)))
        return;
    shownPage.answers.delete(said.id);
    answered(said);
}

// Each document the screen loads: asked where it is, as it may have got
// there by itself (a script, a refresh). What the phone page asked for is
// taken up by the document that loads next.
async function frameLoaded() {
    const load = ++shownPage.loads;
    const { asked, step } = frameHistory;
    frameHistory.asked = null;
    frameHistory.step = 0;
    shownPage.bridged = false;
    const answer = await askPage('where');
    // A document loaded since has taken this one's place.
    if (load !== shownPage.loads)
        return;
    const askedUrl = asked ? new URL(asked, location.href).href : null;
    if (answer) {
        shownPage.bridged = true;
        // The page that answered has arrived already: a question of the
        // page before reached it.
        if (answer.page === shownPage.arrived)
            return;
        shownPage.arrived = answer.page;
        arrivedAt(answer.url, askedUrl || answer.url, step);
    } else if (askedUrl) {
        arrivedAt(askedUrl, askedUrl, step);
    } else {
        // The page left the room by itself: the seat's own page takes its place.
        loadFrame(outsidePage);
    }
}

function arrivedAt(url, asked, step) {
    if (step === 0) {
        frameHistory.entries.splice(frameHistory.index + 1, Infinity, url);
        frameHistory.index = frameHistory.entries.length - 1;
    } else {
        frameHistory.index += step;
        frameHistory.entries[frameHistory.index] = url;
    }
    loadAnswer(api.arrived(asked, url));
}
