// In every page of the room on a seat's screen, before the page's own
// scripts. The page runs sandboxed, in an origin of its own: the phone page
// cannot reach into it, nor it into the phone page or the seat's API. What
// the phone page must know of it comes by message: where it is, the links
// it follows, the forms it sends, and its first form's values, which the
// server reads as the desktop's browser does. The phone page trusts none of
// it more than a click on the page.
(function () {
    'use strict';
    const phone = window.parent;
    if (phone === window)
        return;
    // Only the phone page of the server that sent this page hears it.
    const tell = message => phone.postMessage(message, location.origin);
    // This page among those the frame shows: a question asked of the page
    // before may reach this one, and its arrival is told once.
    const page = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;

    function firstForm() {
        return (
/* FIRST FORM */
        );
    }

    window.addEventListener('message', event => {
        const asked = event.data;
        if (event.source !== phone || !asked || typeof asked.id !== 'number')
            return;
        if (asked.type === 'where')
            tell({ type: 'here', id: asked.id, url: location.href, page });
        else if (asked.type === 'readForm')
            tell({ type: 'form', id: asked.id, form: firstForm() });
    });

    function leaveFor(url) {
        tell({ type: 'leave', url, form: firstForm() });
    }

    // Links and forms go to the server, as the desktop's browser hands each
    // navigation to the session.
    document.addEventListener('click', event => {
        const link = event.target.closest && event.target.closest('a[href]');
        if (!link || event.defaultPrevented || event.button !== 0)
            return;
        const target = new URL(link.href, document.baseURI);
        const here = new URL(location.href);
        // A jump within the page stays in the browser.
        if (target.hash && target.href.split('#')[0] === here.href.split('#')[0])
            return;
        event.preventDefault();
        leaveFor(target.href);
    }, true);

    // The Enter that confirms an input method's conversion (still composing,
    // or reported as key 229) never sends the form: some browsers submit the
    // form right after it.
    let imeEnter = false;
    document.addEventListener('keydown', event => {
        imeEnter = event.key === 'Enter' && (event.isComposing || event.keyCode === 229);
    }, true);
    document.addEventListener('keyup', () => { imeEnter = false; }, true);
    document.addEventListener('submit', event => {
        event.preventDefault();
        if (!imeEnter)
            leaveFor(submittedUrl(event.target, event.submitter));
    }, true);

    // Where the form's submit would take the browser: a GET carries its
    // fields in the address, as the desktop's browser asks for it.
    function submittedUrl(form, submitter) {
        const action = new URL(form.action || location.href);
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
})();
