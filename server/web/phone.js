// The phone of a browser seat. It runs no rule of the phone: every key, row
// and navigation goes to the room server, and the page draws what the
// server's answers and events say, as the desktop window draws its session.
'use strict';

(() => {
    const seatPath = location.pathname.endsWith('/') ? location.pathname : location.pathname + '/';
    const apiPath = seatPath + 'api/';
    const skins = {
        yellow: { name: 'yellow', body: 'yellow_body', bodyWidth: 340, width: 338, height: 728 },
        white: { name: 'white', body: 'white_body', bodyWidth: 409, width: 402, height: 769 },
    };
    const stripWidth = 281;
    const sendingText = 'メール送信中';
    const arrivedText = 'メールを受信しました';
    const takenOverText = 'この席は別の端末で開かれました。';

    const element = id => document.getElementById(id);
    const ui = {
        stage: element('stage'),
        phone: element('phone'),
        bodyDrawing: element('body-drawing'),
        bodyPicture: element('body-picture'),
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
        dialogOk: element('dialog-ok'),
        powerKey: element('power-key'),
    };

    // What the page keeps only to draw: the seat's state is the server's.
    const seat = {
        skin: skins.yellow,
        // The seat is the PC of that name: its title names it.
        computerName: decodeURIComponent(seatPath.split('/')[2] || ''),
        sending: false,
        poweringOff: false,
        off: false,
        eventsAfter: 0,
        polling: true,
        steps: null,
        firstFormScript: '',
    };
    // The screen's own history: the pages it arrived at, and where it stands.
    const frameHistory = { entries: [], index: -1, step: 0, asked: null };
    const shake = { timer: 0, tick: 0 };
    const banner = { timer: 0, ticks: 0 };

    // ---- talking to the server ----

    // What the server refused or failed at, with its answer: a site that
    // failed still names the page to show in place of its own.
    class ServerError extends Error {
        constructor(message, answer = {}, status = 0) {
            super(message);
            this.answer = answer;
            this.status = status;
        }
    }
    // The answer to a device whose seat another device has opened since.
    const TakenOverStatus = 409;

    async function request(method, name, body) {
        const options = { method, headers: {}, credentials: 'same-origin', cache: 'no-store' };
        if (body !== undefined) {
            options.headers['Content-Type'] = 'application/json; charset=utf-8';
            options.body = JSON.stringify(body);
        }
        const response = await fetch(apiPath + name, options);
        const text = await response.text();
        let answer = {};
        if (text) {
            try {
                answer = JSON.parse(text);
            } catch (parseError) {
                throw new ServerError(`サーバーの答えを読めません (${name}, ${response.status}): ${parseError.message}`);
            }
        }
        if (answer && answer.error)
            throw new ServerError(answer.error, answer, response.status);
        if (!response.ok)
            throw new ServerError(`サーバーが要求を断りました (${name}, ${response.status})。`, answer, response.status);
        return answer;
    }

    // A call whose answer may name the page for the screen, loaded even when
    // the call failed; the failure shows over it.
    function post(name, body, step = 0) {
        return request('POST', name, body).then(answer => {
            if (answer.load)
                loadFrame(answer.load, step);
        }, error => {
            if (error.answer && error.answer.load)
                loadFrame(error.answer.load, step);
            showError(error);
        });
    }

    async function asset(path, read) {
        const response = await fetch('/phone/' + path, { cache: 'no-cache' });
        if (!response.ok)
            throw new ServerError(`/phone/${path} を読み込めません (${response.status})。`);
        return read(response);
    }

    function showError(error) {
        showDialog(error instanceof ServerError ? error.message : `サーバーにつながりません: ${error.message}`);
    }

    function showDialog(text) {
        ui.dialogText.textContent = text;
        ui.dialog.hidden = false;
        ui.dialogOk.focus();
    }

    // ---- the body and its fit to the device ----

    function applySkin(name) {
        seat.skin = Object.hasOwn(skins, name) ? skins[name] : skins.yellow;
        ui.phone.classList.remove(...Object.keys(skins));
        ui.phone.classList.add(seat.skin.name);
        // The program's icon in the skin's colour, for the tab and a home screen.
        element('icon').href = `/phone/art/icons/tavorolan-${seat.skin.name}-32.png`;
        element('home-icon').href = `/phone/art/icons/tavorolan-${seat.skin.name}-256.png`;
        ui.bodyDrawing.srcset = drawings(seat.skin.body, seat.skin.bodyWidth);
        ui.bodyDrawing.src = `/phone/art/${seat.skin.body}.png`;
        ui.bodyDrawing.style.width = seat.skin.bodyWidth + 'px';
        ui.statusStrip.srcset = drawings('status_strip', stripWidth);
        ui.statusStrip.src = '/phone/art/status_strip.png';
        fit();
    }

    // The art is drawn at 1×, 1.5× and 2×: the browser takes the one that the
    // phone's size on the device and its pixel ratio ask for.
    function drawings(name, width) {
        return `/phone/art/${name}.png ${width}w, /phone/art/${name}@1.5x.png ${Math.round(width * 1.5)}w, ` +
            `/phone/art/${name}@2x.png ${width * 2}w`;
    }

    // The whole phone on the device, its shape kept, in the middle.
    function fit() {
        const { width, height } = seat.skin;
        const scale = Math.min(window.innerWidth / width, window.innerHeight / height);
        const left = (window.innerWidth - width * scale) / 2;
        const top = (window.innerHeight - height * scale) / 2;
        ui.stage.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
        ui.bodyDrawing.sizes = `${Math.ceil(seat.skin.bodyWidth * scale)}px`;
        ui.statusStrip.sizes = `${Math.ceil(stripWidth * scale)}px`;
    }

    // The body is drawn on a ground of the picture's own key colour, the
    // colour of its bottom-left pixel, which the desktop leaves out: so does
    // the copy shown here, with the outline's half-tones next to the ground,
    // as the desktop's window shape leaves out each pixel the ground touches.
    function drawBody() {
        const drawing = ui.bodyDrawing;
        const { naturalWidth: width, naturalHeight: height } = drawing;
        const canvas = ui.bodyPicture;
        canvas.width = width;
        canvas.height = height;
        canvas.style.width = seat.skin.bodyWidth + 'px';
        canvas.style.height = (seat.skin.bodyWidth * height / width) + 'px';
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(drawing, 0, 0);
        const picture = context.getImageData(0, 0, width, height);
        const pixels = picture.data;
        const key = (height - 1) * width * 4;
        const [red, green, blue] = [pixels[key], pixels[key + 1], pixels[key + 2]];
        const ground = new Uint8Array(width * height);
        for (let pixel = 0; pixel < ground.length; ++pixel) {
            const at = pixel * 4;
            ground[pixel] = pixels[at] === red && pixels[at + 1] === green && pixels[at + 2] === blue ? 1 : 0;
        }
        const touchesGround = pixel => {
            const x = pixel % width;
            return ground[pixel] || (x > 0 && ground[pixel - 1]) || (x < width - 1 && ground[pixel + 1]) ||
                ground[pixel - width] === 1 || ground[pixel + width] === 1;
        };
        for (let pixel = 0; pixel < ground.length; ++pixel) {
            if (touchesGround(pixel))
                pixels[pixel * 4 + 3] = 0;
        }
        context.putImageData(picture, 0, 0);
    }

    // ---- the screen's page ----

    function loadFrame(url, step = 0) {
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

    function goBack() {
        if (frameHistory.index > 0)
            leaveFrameFor(frameHistory.entries[frameHistory.index - 1], -1);
        else
            post('lastAddress');
    }

    function goForward() {
        if (frameHistory.index < frameHistory.entries.length - 1)
            leaveFrameFor(frameHistory.entries[frameHistory.index + 1], 1);
    }

    function readFirstForm() {
        return ui.screen.contentWindow.eval(seat.firstFormScript);
    }

    // The page on the screen is being left for url: the server answers with
    // the page to show instead, a site's page or the one asked for.
    function leaveFrameFor(url, step = 0) {
        post('navigate', { url, form: readFirstForm() }, step);
    }

    function frameArrived() {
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
        post('arrived', { url: asked, shownUrl: url });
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

    // ---- the screens and the mail panel ----

    function showScreen(screen) {
        const page = screen === 'Page';
        ui.screen.classList.toggle('away', !page);
        ui.addressPanel.hidden = screen !== 'AddressEntry';
        ui.mailPanel.hidden = page || screen === 'AddressEntry';
        if (page || screen === 'AddressEntry') {
            ui.deleteSoftKey.hidden = true;
            ui.displaySoftKey.hidden = true;
        }
        if (screen === 'AddressEntry')
            ui.addressEntry.focus();
    }

    function showPanel(title, view) {
        ui.mailPanel.hidden = false;
        ui.title.textContent = title + seat.computerName;
        ui.banner.hidden = true;
        for (const each of [ui.menuView, ui.boxView, ui.composeView])
            each.hidden = each !== view;
    }

    function showMenu(rows) {
        showPanel('メール ', ui.menuView);
        fillRows(ui.menuList, rows, -1);
        ui.leftSoftKey.hidden = true;
        ui.deleteSoftKey.hidden = true;
        ui.displaySoftKey.hidden = true;
        ui.menuList.focus();
    }

    function showBox(folder, hasMail) {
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

    function fillList(rows, selected) {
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

    function showMail(mail) {
        const inbox = mail.folder === 'Inbox';
        ui.partyCaption.textContent = (inbox ? '差出人 ' : '宛先 ') + mail.party;
        ui.dateCaption.textContent = '日時 ' + mail.sentAt;
        ui.mailBody.value = mail.body;
    }

    function showEmptiedBox(folder) {
        ui.partyCaption.textContent = folder === 'Inbox' ? '差出人' : '宛先 ';
        ui.dateCaption.textContent = '日時 ';
        ui.mailBody.value = '';
        ui.leftSoftKey.hidden = true;
        ui.deleteSoftKey.hidden = true;
        ui.displaySoftKey.hidden = true;
    }

    function showCompose() {
        showPanel('新規メール作成 ', ui.composeView);
        ui.deleteSoftKey.hidden = true;
        ui.displaySoftKey.hidden = true;
        ui.leftSoftKey.hidden = false;
        ui.leftSoftKey.textContent = '送信';
    }

    function changeDraft(change) {
        if (typeof change.recipient === 'string')
            ui.recipientEntry.value = change.recipient;
        if (typeof change.subject === 'string')
            ui.subjectEntry.value = change.subject;
        if (typeof change.body === 'string')
            ui.bodyEntry.value = change.body;
    }

    function showLinkKeys(found) {
        ui.deleteSoftKey.hidden = false;
        sizeDeleteKeyLike(found ? ui.displaySoftKey : ui.leftSoftKey);
        ui.displaySoftKey.hidden = !found;
    }

    function sizeDeleteKeyLike(key) {
        ui.deleteSoftKey.classList.toggle('small', key.classList.contains('small'));
    }

    function listRecipients(names) {
        ui.recipients.replaceChildren(...names.map(name => {
            const option = document.createElement('option');
            option.value = name;
            return option;
        }));
    }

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

    // ---- the banners and the shake, played from the server's steps ----

    function showBanner(text) {
        ui.banner.textContent = text;
        ui.banner.hidden = false;
    }

    function hideBanner() {
        if (seat.sending)
            showBanner(sendingText);
        else
            ui.banner.hidden = true;
    }

    function startSendingBanner() {
        changeDraft({ recipient: '', subject: '', body: '' });
        banner.ticks = 0;
        showBanner(sendingText);
        // A banner already running keeps the rhythm of its ticks.
        if (!banner.timer)
            banner.timer = setInterval(advanceSendingBanner, seat.steps.banner.intervalMs);
    }

    function advanceSendingBanner() {
        const steps = seat.steps.banner.steps;
        const step = steps[Math.min(banner.ticks, steps.length - 1)];
        ++banner.ticks;
        if (step === 'SaySent') {
            ui.banner.textContent = '送信しました';
        } else if (step === 'Hide') {
            ui.banner.hidden = true;
            clearInterval(banner.timer);
            banner.timer = 0;
        }
    }

    function startShake() {
        shake.tick = 0;
        if (!shake.timer)
            shake.timer = setInterval(shakeOnce, seat.steps.shake.intervalMs);
    }

    function shakeOnce() {
        const ticks = seat.steps.shake.ticks;
        const step = ticks[shake.tick];
        ui.phone.style.transform = `translate(${step.dx}px, ${step.dy}px)`;
        if (step.banner)
            showBanner(arrivedText);
        ++shake.tick;
        if (shake.tick < ticks.length)
            return;
        clearInterval(shake.timer);
        shake.timer = 0;
        ui.phone.style.transform = '';
        hideBanner();
        post('alertEnded');
    }

    // ---- what the server says ----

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
            clearInterval(banner.timer);
            banner.timer = 0;
            showBanner(sendingText);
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
        failed: event => showDialog(event.text),
        recipients: event => listRecipients(event.names),
        takenOver: () => {
            // The other device has the seat now: this one shows why and
            // takes nothing more.
            seat.polling = false;
            showDialog(takenOverText);
            ui.dialogOk.hidden = true;
            ui.phone.inert = true;
        },
    };

    function drawEvent(event) {
        const draw = eventDrawers[event.type];
        if (draw)
            draw(event);
    }

    function drawState(state) {
        seat.eventsAfter = state.seq || 0;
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
        // Mail came while no page was there to shake: the shake it is owed.
        if (state.alerting)
            startShake();
    }

    async function followEvents() {
        while (seat.polling) {
            try {
                const events = await request('GET', `events?after=${seat.eventsAfter}`);
                // Away longer than the server keeps events: drawn afresh.
                if (events.length && events[0].seq > seat.eventsAfter + 1) {
                    drawState(await request('GET', 'state'));
                    continue;
                }
                for (const event of events) {
                    seat.eventsAfter = Math.max(seat.eventsAfter, event.seq);
                    drawEvent(event);
                    if (!seat.polling)
                        return;
                }
            } catch (error) {
                if (error.status === TakenOverStatus) {
                    eventDrawers.takenOver();
                    return;
                }
                // The server may be restarting: ask again a little later.
                await new Promise(resume => setTimeout(resume, 2000));
            }
        }
    }

    // ---- the keys ----

    function press(key) {
        if (seat.off)
            return;
        post('key', { key, input: screenInput() });
    }

    function powerOff() {
        // Powered off while a mail goes out, the phone waits until it has
        // gone, as the desktop's does.
        if (seat.sending) {
            seat.poweringOff = true;
            return;
        }
        seat.off = true;
        seat.polling = false;
        ui.phone.classList.add('off');
        const note = document.createElement('div');
        note.className = 'power-note';
        note.setAttribute('role', 'status');
        note.textContent = '電源を切りました。もう一度使うときは、このページを読み込み直してください。';
        ui.phone.append(note);
    }

    function listenToList(list) {
        list.addEventListener('click', event => {
            const item = event.target.closest('li');
            if (!item || seat.sending)
                return;
            selectRow(list, Array.prototype.indexOf.call(list.children, item));
            post('row', { input: screenInput() });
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
            post('rowKey', { input: screenInput() });
        });
    }

    function listen() {
        for (const key of document.querySelectorAll('button[data-key]'))
            key.addEventListener('click', () => press(key.dataset.key));
        ui.powerKey.addEventListener('click', powerOff);
        listenToList(ui.menuList);
        listenToList(ui.boxList);
        // The new mail goes out by its send key only: Enter in its fields,
        // confirming a conversion or not, never sends.
        ui.composeView.addEventListener('submit', event => event.preventDefault());
        ui.dialogOk.addEventListener('click', () => { ui.dialog.hidden = true; });
        ui.screen.addEventListener('load', frameArrived);
        ui.bodyDrawing.addEventListener('load', drawBody);
        window.addEventListener('resize', fit);
    }

    async function start() {
        listen();
        applySkin(new URLSearchParams(location.search).get('skin') || 'yellow');
        try {
            [seat.steps, seat.firstFormScript] = await Promise.all([
                asset('steps.json', response => response.json()),
                asset('first-form.js', response => response.text()),
            ]);
            const state = await request('GET', 'state');
            if (!new URLSearchParams(location.search).has('skin'))
                applySkin(state.skin);
            drawState(state);
        } catch (error) {
            showError(error);
            return;
        }
        followEvents();
    }

    start();
})();
