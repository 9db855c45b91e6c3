// The phone page's elements, its seat on the server, and what the page keeps
// only to draw: the seat's state is the server's.
import { SeatApi } from './seat-api.js';

const seatPath = location.pathname.endsWith('/') ? location.pathname : location.pathname + '/';

export const api = new SeatApi(seatPath);

export const element = id => document.getElementById(id);

export const ui = {
    stage: element('stage'),
    phone: element('phone'),
    bodyDrawing: element('body-drawing'),
    bodyPicture: element('body-picture'),
    keypadPicture: element('keypad-picture'),
    statusStrip: element('status-strip'),
    unreadMark: element('unread-mark'),
    screen: element('screen'),
    addressPanel: element('address-panel'),
    addressEntry: element('address-entry'),
    mailPanel: element('mail-panel'),
    title: element('mail-title'),
    views: element('mail-views'),
    menuView: element('menu-view'),
    menuList: element('menu-list'),
    boxView: element('box-view'),
    boxList: element('box-list'),
    emptyNote: element('empty-note'),
    partyCaption: element('party-caption'),
    dateCaption: element('date-caption'),
    mailBody: element('mail-body'),
    composeView: element('compose-view'),
    recipientEntry: element('recipient-entry'),
    recipients: element('recipients'),
    subjectEntry: element('subject-entry'),
    bodyEntry: element('body-entry'),
    leftSoftKey: element('left-soft-key'),
    deleteSoftKey: element('delete-soft-key'),
    displaySoftKey: element('display-soft-key'),
    banner: element('banner'),
    dialog: element('dialog'),
    dialogText: element('dialog-text'),
    dialogDetail: element('dialog-detail'),
    dialogOk: element('dialog-ok'),
    powerKey: element('power-key'),
};

export const seat = {
    // The seat is the PC of that name: its title names it.
    computerName: decodeURIComponent(seatPath.split('/')[2] || ''),
    sending: false,
    poweringOff: false,
    off: false,
    steps: null,
};
