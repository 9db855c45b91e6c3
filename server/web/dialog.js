// The dialog over the phone: what went wrong in a pupil's words and what to
// do next, and below it, small, the details for the teacher (the call, the
// status, the server's or the browser's own text).
import { ServerError, TakenOverStatus, WrongSeatStatus } from './seat-api.js';
import { ui } from './page.js';

const unreachableText = '教室のサーバーにつながりません。少し待ってから、もう一度やってみてください。'
    + 'だめなら先生に知らせてください。';
const failedText = 'うまく動きませんでした。もう一度やってみて、だめなら先生に知らせてください。';
const wrongSeatText = 'この席は開けません。席カードの QR コードかアドレスから、もう一度開いてください。'
    + 'それでも開けないときは、先生に知らせてください。';
// Opening the card's address again takes the seat back from the other device.
export const takenOverText = 'この席はほかの端末で開かれたので、ここでは使えなくなりました。'
    + 'この端末で続けるには、席カードの QR コードかアドレスから、もう一度開いてください。'
    + 'そのときは、ほかの端末のほうが使えなくなります。';

function plainTextOf(error) {
    if (!(error instanceof ServerError))
        return failedText;
    if (error.unreachable)
        return unreachableText;
    const known = { [WrongSeatStatus]: wrongSeatText, [TakenOverStatus]: takenOverText }[error.status];
    return known || (error.answer && error.answer.toPupil) || failedText;
}

export function showError(error) {
    showDialog(plainTextOf(error), error instanceof ServerError ? error.message : `${error.name}: ${error.message}`);
}

// What the seat's phone failed at: the pupil's words the phone chose, and
// its own text (the file and why) below.
export function showFailure(detail, toPupil) {
    showDialog(toPupil || failedText, detail);
}

export function showDialog(text, detail = '') {
    ui.dialogText.textContent = text;
    ui.dialogDetail.textContent = detail;
    ui.dialogDetail.hidden = !detail;
    ui.dialog.hidden = false;
    ui.dialogOk.focus();
}
