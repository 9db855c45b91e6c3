// The teacher's page: draws the class overview and the seats as the server
// sends them, and asks again for what changed after what it has. Every text,
// level and colour is the server's; what a pupil typed is set as text.

const head = document.getElementById('overview-head');
const body = document.getElementById('overview-rows');
const legend = document.getElementById('legend');
const problems = document.getElementById('problems');
const followState = document.getElementById('follow-state');
const seatsCount = document.getElementById('seats-count');
const seatsConnected = document.getElementById('seats-connected');
const seatsAway = document.getElementById('seats-away');

// Each level's colour by its name, and which columns are numbers, as the table said.
let colours = new Map();
let numberColumns = [];
// Each PC's row by its name.
const rows = new Map();
let seq = 0;

function drawTable(table) {
  colours = new Map(table.levels.map(level => [level.risk, level.colour]));
  numberColumns = table.columns.map(column => column.number);
  head.replaceChildren(...table.columns.map(column => {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = column.header;
    return cell;
  }));
  // A line for each level, as the desk's legend has it.
  legend.replaceChildren(...table.levels.map(level => {
    const line = document.createElement('div');
    const chip = document.createElement('span');
    chip.className = 'chip';
    chip.style.background = level.colour;
    chip.textContent = level.name;
    const rules = document.createElement('span');
    rules.textContent = level.rules;
    line.append(chip, rules);
    return line;
  }));
}

function drawRow(row) {
  let line = rows.get(row.name);
  if (!line) {
    line = document.createElement('tr');
    line.dataset.name = row.name;
    // In the server's order of names.
    const next = [...rows.keys()].filter(name => name > row.name).sort()[0];
    body.insertBefore(line, next === undefined ? null : rows.get(next));
    rows.set(row.name, line);
  }
  const cells = row.cells.map((cell, column) => {
    const shown = document.createElement(column === 0 ? 'th' : 'td');
    if (column === 0)
      shown.scope = 'row';
    shown.textContent = cell.text;
    if (numberColumns[column])
      shown.classList.add('number');
    if (cell.risk) {
      shown.dataset.risk = cell.risk;
      shown.style.background = colours.get(cell.risk);
    }
    return shown;
  });
  line.replaceChildren(...cells);
  line.classList.toggle('problem', row.problem !== '');
  line.title = row.problem;
}

function drawSeats(seats) {
  const item = seat => {
    const entry = document.createElement('li');
    // A seat a desktop phone's name keeps closed, as the server names it.
    entry.textContent = seat.clash ?? seat.name;
    entry.classList.toggle('clash', seat.clash !== undefined);
    return entry;
  };
  const connected = seats.filter(seat => seat.connected);
  seatsConnected.replaceChildren(...connected.map(item));
  seatsAway.replaceChildren(...seats.filter(seat => !seat.connected).map(item));
  seatsCount.textContent = seats.length === 0 ? 'ブラウザーの席はありません'
                                              : `接続中の席: ${connected.length} / ${seats.length}`;
}

function drawProblems(texts) {
  problems.replaceChildren(...texts.map(text => {
    const entry = document.createElement('li');
    entry.textContent = text;
    return entry;
  }));
}

function apply(changes) {
  if (changes.full) {
    drawTable(changes.table);
    body.replaceChildren();
    rows.clear();
  }
  for (const name of changes.gone ?? []) {
    rows.get(name)?.remove();
    rows.delete(name);
  }
  for (const row of changes.rows)
    drawRow(row);
  if (changes.seats)
    drawSeats(changes.seats);
  if (changes.problems)
    drawProblems(changes.problems);
  seq = changes.seq;
}

function tell(text, lost) {
  followState.textContent = text;
  followState.classList.toggle('lost', lost);
}

const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

async function follow() {
  for (;;) {
    let answer;
    try {
      answer = await fetch(`/desk/api/overview?after=${seq}`, { cache: 'no-store', credentials: 'same-origin' });
    } catch {
      tell('教室のサーバーにつながりません。つながるまで、くり返し試します。', true);
      await pause(2000);
      continue;
    }
    const content = await answer.json().catch(() => ({}));
    if (!answer.ok) {
      tell(`読み込めません: ${content.error ?? answer.status}`, true);
      // The cookie is gone or wrong: only the teacher's address opens the page again.
      if (answer.status === 403)
        return;
      await pause(2000);
      continue;
    }
    apply(content);
    tell(`最新の様子です（${new Date().toLocaleTimeString('ja-JP')} に確認）`, false);
  }
}

follow();
