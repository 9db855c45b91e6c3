// The site's page on the phone's screen: its own history, and its links and
// forms handed to the server, which answers with the page to show.
import { showError } from './dialog.js';
import { api, seat, ui } from './page.js';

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
    const shown = ui.screen.contentWindow;
    // Each page takes the place of the one before in the browser's own
    // history: the screen keeps its history itself (frameHistory), which
    // the phone's back and forward keys walk, through the server.
    if (ui.screen.getAttribute('src') === null)
        ui.screen.src = url;
    else
        shown.location.replace(url);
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
// never stays on a page of another origin, which the phone page could
// neither read nor lead back from.
const outsidePage = new URL('outside', location.href).href;

// A page outside the room is not the phone page's to read: it has no form.
function readFirstForm() {
    return ui.screen.contentDocument ? ui.screen.contentWindow.eval(seat.firstFormScript) : null;
}

// The page on the screen is being left for url: the server answers with
// the page to show instead, a site's page or the one asked for.
function leaveFrameFor(url, step = 0) {
    loadAnswer(api.navigate(url, readFirstForm()), step);
}

export function frameArrived() {
    // The page left the room by itself (a script, a refresh): the seat's own
    // page takes its place.
    if (!ui.screen.contentDocument) {
        loadFrame(outsidePage);
        return;
    }
    const shown = ui.screen.contentWindow;
    const url = shown.location.href;
    if (url === 'about:blank')
        return;
    if (frameHistory.step === 0) {
        frameHistory.entries.splice(frameHistory.index + 1, Infinity, url);
        frameHistory.index = frameHistory.entries.length - 1;
    } else {
        frameHistory.index += frameHistory.step;
        frameHistory.entries[frameHistory.index] = url;
    }
    frameHistory.step = 0;
    const asked = frameHistory.asked ? new URL(frameHistory.asked, location.href).href : url;
    frameHistory.asked = null;
    watchFrame(shown.document);
    loadAnswer(api.arrived(asked, url));
}

// Links and forms of the page go to the server, as the desktop's browser
// hands each navigation to the session.
function watchFrame(page) {
    let imeEnter = false;
    page.addEventListener('click', event => {
        const link = event.target.closest && event.target.closest('a[href]');
        if (!link || event.defaultPrevented || event.button !== 0)
            return;
        const target = new URL(link.href, page.baseURI);
        const here = new URL(page.location.href);
        // A jump within the page stays in the browser.
        if (target.hash && target.href.split('#')[0] === here.href.split('#')[0])
            return;
        event.preventDefault();
        leaveFrameFor(target.href);
    }, true);
    // The Enter that confirms an input method's conversion (still
    // composing, or reported as key 229) never sends the form: some
    // browsers submit the form right after it.
    page.addEventListener('keydown', event => {
        imeEnter = event.key === 'Enter' && (event.isComposing || event.keyCode === 229);
    }, true);
    page.addEventListener('keyup', () => { imeEnter = false; }, true);
    page.addEventListener('submit', event => {
        event.preventDefault();
        if (imeEnter)
            return;
        leaveFrameFor(submittedUrl(event.target, event.submitter));
    }, true);
}

// Where the form's submit would take the browser: a GET carries its
// fields in the address, as the desktop's browser asks for it.
function submittedUrl(form, submitter) {
    const action = new URL(form.action || form.ownerDocument.location.href);
    if ((form.method || 'get').toLowerCase() !== 'get')
        return action.href;
    const fields = new URLSearchParams();
    for (const [name, value] of new FormData(form))
        fields.append(name, typeof value === 'string' ? value : value.name);
    if (submitter && submitter.name)
        fields.append(submitter.name, submitter.value);
    action.search = fields.toString();
    return action.href;
}
