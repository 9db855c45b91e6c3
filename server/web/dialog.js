// The dialog over the phone: a failure, or what the server says went wrong.
import { ServerError } from './seat-api.js';
import { ui } from './page.js';

export function showError(error) {
    showDialog(error instanceof ServerError ? error.message : `サーバーにつながりません: ${error.message}`);
}

export function showDialog(text) {
    ui.dialogText.textContent = text;
    ui.dialog.hidden = false;
    ui.dialogOk.focus();
}
