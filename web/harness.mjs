// What the browser test and the frame benchmark share: the page's server, the local backend, headless
// Chromium (Debian's, found on PATH or in CHROMIUM) and a page that records what the game says.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');

// Starts a child whose first line of output names where it listens; resolves with [child, that line].
function startListening(cmd, args, pattern, options = {}) {
  return new Promise((resolveStart, reject) => {
    const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
    let out = '';
    const timer = setTimeout(() => reject(new Error(`${cmd} did not start: ${out}`)), 20000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(pattern);
      if (m) {
        clearTimeout(timer);
        resolveStart([child, m]);
      }
    });
    child.stderr.on('data', (d) => { out += d; });
    child.on('exit', (code) => reject(new Error(`${cmd} ended (${code}): ${out}`)));
  });
}

// The page's own server on a free loopback port; resolves with {url, stop}.
export async function servePage(root) {
  const [child, m] = await startListening(process.execPath, [join(repo, 'web/serve.mjs'), '--root', root],
    /(http:\/\/127\.0\.0\.1:\d+\/)/);
  return { url: m[1], stop: () => child.kill() };
}

// The local backend on a free loopback port with its database in `db`; resolves with {url, stop}.
export async function startBackend(binary, db) {
  const [child, m] = await startListening(binary,
    ['--port', '0', '--db', db, '--config-dir', join(repo, 'tools/devbackend/config')],
    /listening on 127\.0\.0\.1:(\d+)/);
  return { url: `http://127.0.0.1:${m[1]}`, stop: () => child.kill() };
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'quartet-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  // Chromium refuses to start as root with its sandbox; users who are not root keep it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    userDataDir: profile });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Lines the game's own log writes at error level on the desktop too, where nothing went wrong: the backend
// kit logs the user identifier's successful answer that way.
const EXPECTED_ERROR_LINES = [
  /^\[error\] \[Quorbel\]200Authen response - Message: \{"qbUid":"qb[0-9a-f]+"\}$/,
];

// A 540 × 960 page (one CSS pixel a device pixel) in its own storage, with every console line and page
// error kept, and the address of every request; `locale` sets the browser's language.
export async function openPage(browser, { locale } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  if (locale) {
    // The browser's language as a page reads it, as if the browser were set to it.
    await page.setExtraHTTPHeaders({ 'Accept-Language': locale });
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, 'language', { get: () => l });
      Object.defineProperty(navigator, 'languages', { get: () => [l] });
    }, locale);
  }
  const log = { lines: [], errors: [], requests: [] };
  page.on('request', (r) => log.requests.push(r.url()));
  page.on('console', (m) => {
    log.lines.push(m.text());
    const expected = EXPECTED_ERROR_LINES.some((re) => re.test(m.text()));
    if (m.type() === 'error' && !expected) log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  return { page, context, log };
}

// Waits until fn() (run in the page) is true.
export function waitFor(page, fn, timeout = 30000, arg) {
  return page.waitForFunction(fn, { timeout, polling: 50 }, arg);
}
