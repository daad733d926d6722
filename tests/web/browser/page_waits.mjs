// Waiting on the page, with the page calls that every browser driver has:
// for text on the terminal's screen, and for the end of a run.
const ROWS = '#terminal .xterm-rows > div';

// The terminal's rows, as shown, trailing blanks cut.
export function screenRows(page) {
  return page.$$eval(ROWS, (rows) => rows.map((row) =>
    row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
}

// Until some row of the terminal holds text.
export function waitForRow(page, text) {
  return page.waitForFunction(([selector, wanted]) => [...document.querySelectorAll(selector)]
    .some((row) => row.textContent.replace(/\u00a0/g, ' ').includes(wanted)), [ROWS, text]);
}

// Until the terminal's last row that holds text ends with text.
export function waitForLastRow(page, timeout, text) {
  return page.waitForFunction(([selector, wanted]) => {
    const rows = [...document.querySelectorAll(selector)]
      .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()).filter((row) => row !== '');
    return rows.length > 0 && rows.at(-1).endsWith(wanted);
  }, [ROWS, text], { timeout });
}

// Until the run has ended; gives how the page puts the end in words.
export async function waitForEnd(page) {
  await page.waitForFunction(() =>
    document.querySelector('#run-state').dataset.running === 'false');
  return page.$eval('#run-state', (state) => state.textContent);
}

// Chooses program from the list and waits for its prompt.
export async function choose(page, program, prompt) {
  await page.click(`#program-list button[data-program="${program}"]`);
  await waitForRow(page, prompt);
}

// Types a line into the terminal and Enter.
export async function typeLine(page, text) {
  await page.focus('#terminal textarea');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}
