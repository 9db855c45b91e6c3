// The phone's keys and the lists' rows: each goes to the server with what
// the pupil typed and chose on the screen.
import { api, seat, ui } from './page.js';
import { loadAnswer } from './screen-page.js';

function selectedRow(list) {
    return Array.prototype.findIndex.call(list.children, row => row.getAttribute('aria-selected') === 'true');
}

function shownList() {
    if (ui.mailPanel.hidden)
        return null;
    if (!ui.boxView.hidden)
        return ui.boxList;
    return ui.menuView.hidden ? null : ui.menuList;
}

// What the pupil typed and chose on the screen, handed in with each key.
function screenInput() {
    const list = shownList();
    return {
        typedAddress: ui.addressEntry.value,
        selectedRow: list ? selectedRow(list) : -1,
        rowsShown: list ? list.children.length : 0,
        recipient: ui.recipientEntry.value,
        subject: ui.subjectEntry.value,
        body: (ui.boxView.hidden || ui.mailPanel.hidden ? ui.bodyEntry : ui.mailBody).value,
    };
}

function selectRow(list, row) {
    for (const [index, item] of Array.from(list.children).entries())
        item.setAttribute('aria-selected', String(index === row));
    list.children[row]?.scrollIntoView({ block: 'nearest' });
}

export function pressKey(key) {
    if (seat.off)
        return;
    loadAnswer(api.key(key, screenInput()));
}

export function powerOff() {
    // Powered off while a mail goes out, the phone waits until it has
    // gone, as the desktop's does.
    if (seat.sending) {
        seat.poweringOff = true;
        return;
    }
    seat.poweringOff = false;
    seat.off = true;
    api.stop();
    ui.phone.classList.add('off');
    const note = document.createElement('div');
    note.className = 'power-note';
    note.setAttribute('role', 'status');
    note.textContent = '電源を切りました。もう一度使うときは、電源キーを押してください。';
    ui.phone.append(note);
}

// Switched on again, the phone shows the seat as the server has it now, as
// a page opened afresh would.
function powerOn(showSeat) {
    seat.off = false;
    ui.phone.classList.remove('off');
    ui.phone.querySelector('.power-note').remove();
    showSeat();
}

function listenToList(list) {
    list.addEventListener('click', event => {
        const item = event.target.closest('li');
        if (!item || seat.sending)
            return;
        selectRow(list, Array.prototype.indexOf.call(list.children, item));
        loadAnswer(api.row(screenInput()));
    });
    list.addEventListener('keydown', event => {
        const move = { ArrowDown: 1, ArrowUp: -1 }[event.key];
        if (!move || seat.sending)
            return;
        event.preventDefault();
        const row = Math.max(0, Math.min(list.children.length - 1, selectedRow(list) + move));
        if (row === selectedRow(list) || list.children.length === 0)
            return;
        selectRow(list, row);
        loadAnswer(api.rowKey(screenInput()));
    });
}

// showSeat draws the seat's state and follows its events.
export function listenToKeys(showSeat) {
    for (const key of document.querySelectorAll('button[data-key]'))
        key.addEventListener('click', () => pressKey(key.dataset.key));
    ui.powerKey.addEventListener('click', () => (seat.off ? powerOn(showSeat) : powerOff()));
    listenToList(ui.menuList);
    listenToList(ui.boxList);
    // The new mail goes out by its send key only: Enter in its fields,
    // confirming a conversion or not, never sends.
    ui.composeView.addEventListener('submit', event => event.preventDefault());
    ui.dialogOk.addEventListener('click', () => { ui.dialog.hidden = true; });
}
