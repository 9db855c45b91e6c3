// The browser's own Back (a swipe on an iPad, a Chromebook's back key)
// stays in the phone: it is the phone's ← key. The phone page keeps one
// entry of its own above the one it was opened with, and a Back that lands
// below it is taken back forward at once.
//
// The entry is added at the pupil's first touch or key: Chromium passes
// over, on Back, an entry that a page added without one.
import { pressKey } from './keys.js';
import { loadNextPageInAFreshScreen, whenThePageLeads } from './screen-page.js';

const isOurs = state => Boolean(state && state.phoneEntry);

function addEntry() {
    if (isOurs(history.state))
        return;
    history.pushState({ phoneEntry: true }, '');
    // The entry below keeps the screen's frame as it was: a frame of a new
    // name shows the next page, which no Back puts back.
    loadNextPageInAFreshScreen();
}

export function keepBackInThePhone() {
    for (const type of ['pointerdown', 'keydown'])
        window.addEventListener(type, addEntry, { capture: true });
    // A tap on the screen's page is the page's, in another origin: the link
    // or form it leads to is told while the tap still counts.
    whenThePageLeads(addEntry);
    window.addEventListener('popstate', event => {
        // Forward again onto the phone's entry: nothing more to do.
        if (isOurs(event.state))
            return;
        history.go(1);
        pressKey('Back');
    });
}
