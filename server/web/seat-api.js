// Talking to one seat of the room server: its state, its events as they
// come, and the keys, rows and navigations handed in. It draws nothing:
// whichever page shows the seat draws what the answers say.

// What the server refused or failed at, with its answer: a site that
// failed still names the page to show in place of its own. The message is
// the detail for the teacher; status 0 and unreachable: no answer came.
export class ServerError extends Error {
    constructor(message, { answer = {}, status = 0, unreachable = false } = {}) {
        super(message);
        this.answer = answer;
        this.status = status;
        this.unreachable = unreachable;
    }
}

// The answer to a device without the seat's cookie, or with an old one.
export const WrongSeatStatus = 403;
// The answer to a device whose seat another device has opened since.
export const TakenOverStatus = 409;

// The answer, or the browser's own words for why none came.
async function fetched(what, address, options) {
    try {
        const response = await fetch(address, options);
        return { response, text: await response.text() };
    } catch (failure) {
        throw new ServerError(`サーバーから答えがありません（${what}）: ${failure.message}`, { unreachable: true });
    }
}

// A file of the phone page built into the server.
export async function asset(path) {
    const { response, text } = await fetched(path, '/phone/' + path, { cache: 'no-cache' });
    if (!response.ok)
        throw new ServerError(`/phone/${path} を読み込めません（HTTP ${response.status}）`, { status: response.status });
    return text;
}

export class SeatApi {
    // seatPath: the seat's own address on the server, ending in '/'.
    constructor(seatPath) {
        this.apiPath = seatPath + 'api/';
        // The last event the page has, from the state or the events since.
        this.eventsAfter = 0;
        // Each follow is one run: a stopped run ends at its next step, even
        // when another has started since.
        this.run = 0;
        this.waiting = null;
    }

    async request(method, name, body, signal = undefined) {
        const options = { method, headers: {}, credentials: 'same-origin', cache: 'no-store', signal };
        // The server takes a POST only as JSON, even one that says nothing.
        if (method === 'POST') {
            options.headers['Content-Type'] = 'application/json; charset=utf-8';
            options.body = JSON.stringify(body || {});
        }
        const { response, text } = await fetched(name, this.apiPath + name, options);
        const status = response.status;
        let answer = {};
        if (text) {
            try {
                answer = JSON.parse(text);
            } catch (parseError) {
                throw new ServerError(`サーバーの答えを JSON として読めません（${name}、HTTP ${status}）: ${parseError.message}`,
                                      { status });
            }
        }
        if (answer && answer.error)
            throw new ServerError(`${answer.error}（${name}、HTTP ${status}）`, { answer, status });
        if (!response.ok)
            throw new ServerError(`サーバーがリクエストを断りました（${name}、HTTP ${status}）`, { answer, status });
        return answer;
    }

    // The seat's whole state: the events that follow it come after it.
    async state() {
        const state = await this.request('GET', 'state');
        this.eventsAfter = state.seq || 0;
        return state;
    }

    // The calls of the seat's phone; an answer may name the page for its
    // screen (load), even in a failure's answer.
    key(key, input) {
        return this.request('POST', 'key', { key, input });
    }

    row(input) {
        return this.request('POST', 'row', { input });
    }

    rowKey(input) {
        return this.request('POST', 'rowKey', { input });
    }

    navigate(url, form) {
        return this.request('POST', 'navigate', { url, form });
    }

    arrived(url, shownUrl) {
        return this.request('POST', 'arrived', { url, shownUrl });
    }

    lastAddress() {
        return this.request('POST', 'lastAddress');
    }

    alertEnded() {
        return this.request('POST', 'alertEnded');
    }

    // Hands each event to draw as it comes, and waits for what draw gives
    // back, until stopped or the seat is taken over. The draw of a "reload"
    // asks for the state, whose number is the one to follow from: until the
    // state came, the page asks with its old number, and is told to reload
    // again.
    async follow({ draw, takenOver }) {
        const run = ++this.run;
        const following = () => this.run === run;
        while (following()) {
            try {
                this.waiting = new AbortController();
                const events = await this.request('GET', `events?after=${this.eventsAfter}`, null,
                                                  this.waiting.signal);
                for (const event of events) {
                    if (event.type !== 'reload')
                        this.eventsAfter = event.seq;
                    await draw(event);
                    if (!following())
                        return;
                }
            } catch (error) {
                if (!following())
                    return;
                if (error.status === TakenOverStatus) {
                    takenOver();
                    return;
                }
                // The server may be restarting: ask again a little later.
                await new Promise(resume => setTimeout(resume, 2000));
            }
        }
    }

    // No event is asked for any more, until the next follow: the ask
    // waiting for the server's answer is given up.
    stop() {
        ++this.run;
        this.waiting?.abort();
        this.waiting = null;
    }
}
