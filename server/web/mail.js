// Which of the phone's screens shows, and the mail panel's views: the menu,
// a box with its mails, the new mail.
import { seat, ui } from './page.js';

export function showScreen(screen) {
    const page = screen === 'Page';
    ui.screen.classList.toggle('away', !page);
    ui.addressPanel.hidden = screen !== 'AddressEntry';
    ui.mailPanel.hidden = page || screen === 'AddressEntry';
    if (page || screen === 'AddressEntry') {
        ui.deleteSoftKey.hidden = true;
        ui.displaySoftKey.hidden = true;
    }
    // The address entry takes the focus from the pupil's tap only: focused
    // by the page, it would bring up a tablet's keyboard over the phone.
}

function showPanel(title, view) {
    ui.mailPanel.hidden = false;
    ui.title.textContent = title + seat.computerName;
    ui.banner.hidden = true;
    for (const each of [ui.menuView, ui.boxView, ui.composeView])
        each.hidden = each !== view;
}

export function showMenu(rows) {
    showPanel('メール ', ui.menuView);
    fillRows(ui.menuList, rows, -1);
    ui.leftSoftKey.hidden = true;
    ui.deleteSoftKey.hidden = true;
    ui.displaySoftKey.hidden = true;
    ui.menuList.focus();
}

export function showBox(folder, hasMail) {
    const inbox = folder === 'Inbox';
    showPanel(inbox ? '受信 ' : '送信 ', ui.boxView);
    ui.displaySoftKey.hidden = true;
    ui.dateCaption.textContent = '日時';
    ui.deleteSoftKey.textContent = '削除';
    ui.leftSoftKey.hidden = !hasMail;
    if (inbox) {
        ui.partyCaption.textContent = '差出人';
        ui.leftSoftKey.textContent = '返信';
        ui.deleteSoftKey.hidden = !hasMail;
        if (hasMail)
            sizeDeleteKeyLike(ui.leftSoftKey);
    } else {
        // The outbox's delete key waits for a selected mail.
        ui.partyCaption.textContent = '宛先';
        ui.leftSoftKey.textContent = '再編集';
        ui.deleteSoftKey.hidden = true;
    }
    ui.boxList.focus();
}

export function fillList(rows, selected) {
    if (ui.boxView.hidden)
        return;
    fillRows(ui.boxList, rows, selected);
    ui.emptyNote.hidden = rows.length > 0;
    if (selected < 0)
        ui.mailBody.value = '';
}

function fillRows(list, rows, selected) {
    list.replaceChildren(...rows.map((text, row) => {
        const item = document.createElement('li');
        item.setAttribute('role', 'option');
        item.textContent = text;
        item.setAttribute('aria-selected', String(row === selected));
        return item;
    }));
    list.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: 'nearest' });
}

export function showMail(mail) {
    const inbox = mail.folder === 'Inbox';
    ui.partyCaption.textContent = (inbox ? '差出人 ' : '宛先 ') + mail.party;
    ui.dateCaption.textContent = '日時 ' + mail.sentAt;
    ui.mailBody.value = mail.body;
}

export function showEmptiedBox(folder) {
    ui.partyCaption.textContent = folder === 'Inbox' ? '差出人' : '宛先 ';
    ui.dateCaption.textContent = '日時 ';
    ui.mailBody.value = '';
    ui.leftSoftKey.hidden = true;
    ui.deleteSoftKey.hidden = true;
    ui.displaySoftKey.hidden = true;
}

export function showCompose() {
    showPanel('新規メール作成 ', ui.composeView);
    ui.deleteSoftKey.hidden = true;
    ui.displaySoftKey.hidden = true;
    ui.leftSoftKey.hidden = false;
    ui.leftSoftKey.textContent = '送信';
}

export function changeDraft(change) {
    if (typeof change.recipient === 'string')
        ui.recipientEntry.value = change.recipient;
    if (typeof change.subject === 'string')
        ui.subjectEntry.value = change.subject;
    if (typeof change.body === 'string')
        ui.bodyEntry.value = change.body;
}

export function showLinkKeys(found) {
    ui.deleteSoftKey.hidden = false;
    sizeDeleteKeyLike(found ? ui.displaySoftKey : ui.leftSoftKey);
    ui.displaySoftKey.hidden = !found;
}

function sizeDeleteKeyLike(key) {
    ui.deleteSoftKey.classList.toggle('small', key.classList.contains('small'));
}

export function listRecipients(names) {
    ui.recipients.replaceChildren(...names.map(name => {
        const option = document.createElement('option');
        option.value = name;
        return option;
    }));
}
