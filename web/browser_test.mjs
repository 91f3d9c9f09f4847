// The web build in headless Chromium, against the local backend:
//   node web/browser_test.mjs --root build-web --build build [--shots DIR]
// --build names the desktop build (its quartet for the reference pictures, its quartet-devbackend for the
// backend); --shots writes the pictures the README shows. Pictures are compared pixel by pixel with the
// desktop's headless picture of the same frame; a pixel counts as different when a channel is off by more
// than CHANNEL_TOLERANCE, and at most DIFFERENT_SHARE of them may be (the browser's maths library rounds
// some curves and the text's FreeType build some glyph edges differently: measured 0 pixels in English and
// 11 in Arabic; a shape one pixel off or a missing label is far beyond it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { mkdtempSync, readFileSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { repo, servePage, startBackend, launch, openPage, waitFor } from './harness.mjs';

const CHANNEL_TOLERANCE = 24;
const DIFFERENT_SHARE = 0.001;
const REFERENCE_FRAMES = 60;
const STAND_IN_SHARE = 0.03;

const argv = process.argv.slice(2);
const arg = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const root = resolve(arg('--root', join(repo, 'build-web')));
const build = resolve(arg('--build', join(repo, 'build')));
const shots = arg('--shots', '');
const work = mkdtempSync(join(tmpdir(), 'quartet-web-test-'));

let server, backend, chromium;
before(async () => {
  server = await servePage(root);
  backend = await startBackend(join(build, 'quartet-devbackend'), join(work, 'backend.sqlite'));
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  server?.stop();
  backend?.stop();
  if (!process.env.QUARTET_WEB_KEEP) rmSync(work, { recursive: true, force: true });
  else console.log('# pictures kept in ' + work);
});

// The desktop's headless picture of level 1, REFERENCE_FRAMES frames after its begin.
function desktopPicture(name, env = {}) {
  const file = join(work, name);
  execFileSync(join(build, 'quartet'), ['--headless', '--offline', '--assets', join(repo, 'assets'),
    '--level', 'PullThePin_1', '--frames', String(REFERENCE_FRAMES), '--screenshot', file,
    '--data-dir', join(work, name + '.data')],
  { env: { ...process.env, LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '', ...env }, stdio: 'ignore' });
  return file;
}

// Compares the page's canvas with a PNG: how many pixels differ by more than the tolerance, of how many.
async function compareCanvas(page, png) {
  return page.evaluate(async (b64, tolerance) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const bitmap = await createImageBitmap(blob);
    const ref = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    ref.drawImage(bitmap, 0, 0);
    const want = ref.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = Module.canvas;
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height)
      return { size: `${canvas.width}x${canvas.height} against ${bitmap.width}x${bitmap.height}` };
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let different = 0, worst = 0;
    for (let i = 0; i < got.length; i += 4) {
      const d = Math.max(Math.abs(got[i] - want[i]), Math.abs(got[i + 1] - want[i + 1]),
        Math.abs(got[i + 2] - want[i + 2]));
      worst = Math.max(worst, d);
      if (d > tolerance) ++different;
    }
    return { different, total: got.length / 4, worst };
  }, readFileSync(png).toString('base64'), CHANNEL_TOLERANCE);
}

// How many pixels of two PNGs of one size differ by more than the tolerance in a channel, of how many.
async function differingPixels(page, first, second) {
  return page.evaluate(async (a, b, tolerance) => {
    const pixels = async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      return c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    let different = 0;
    for (let i = 0; i < x.length; i += 4) {
      const d = Math.max(Math.abs(x[i] - y[i]), Math.abs(x[i + 1] - y[i + 1]),
        Math.abs(x[i + 2] - y[i + 2]));
      if (d > tolerance) ++different;
    }
    return { different, total: x.length / 4 };
  }, Buffer.from(first).toString('base64'), Buffer.from(second).toString('base64'), CHANNEL_TOLERANCE);
}

// The page's saved coins, from the preference store in its persistent folder.
const coins = (page) => page.evaluate(() => {
  const prefs = JSON.parse(new TextDecoder().decode(Module.FS.readFile('/data/prefs.json')));
  const v = prefs.SAVE_MONEY;  // stored values are typed: {"i": 20}
  return v === undefined ? 0 : Number(v.i ?? v.s);
});

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Pulls level 1's pin with the mouse: a press on its shaft, a drag up along it, the release.
async function pullLevelOnesPin(page) {
  await page.mouse.move(270, 600);
  await page.mouse.down();
  for (let y = 590; y >= 380; y -= 15) await page.mouse.move(270, y);
  await page.mouse.up();
}

// The fonts the page fetched beside its data (the Arabic and CJK ones, fetched when first needed).
const fontRequests = (log) => log.requests.filter((u) => new URL(u).pathname.startsWith('/fonts/'));
const fetchedFonts = (page) => page.evaluate(() => Module.quartetFonts || {});

async function referenceFrame(locale, picture) {
  const { page, context, log } = await openPage(chromium.browser, { locale });
  await page.goto(`${server.url}?level=PullThePin_1&fixed-clock&frames=${REFERENCE_FRAMES}`);
  await waitFor(page, () => window.Module && Module.quartetStopped, 60000);
  const result = await compareCanvas(page, picture);
  const image = await page.screenshot();
  const fonts = await fetchedFonts(page);
  if (process.env.QUARTET_WEB_KEEP) writeFileSync(picture + '.web.png', image);
  await context.close();
  return { result, log, image, fonts };
}

test('level 1 in the page is the desktop headless picture of the same frame', async () => {
  const { result, log } = await referenceFrame('en-US', desktopPicture('en.png'));
  assert.deepEqual(log.errors, []);
  assert.deepEqual(fontRequests(log), [], 'an English page fetches no font beside its data');
  assert.equal(result.size, undefined, `canvas size: ${result.size}`);
  console.log(`# level 1, frame ${REFERENCE_FRAMES}: ${result.different} of ${result.total} pixels ` + 'differ by ' +
    `more than ${CHANNEL_TOLERANCE} (worst ${result.worst})`);
  assert.ok(result.different <= DIFFERENT_SHARE * result.total, JSON.stringify(result));
});

// A browser in a language whose font lies beside the page: the page fetches it at start-up and draws level
// 1 in that language as the desktop does with the font installed (a label left with missing-glyph boxes or
// without its text is far beyond the tolerance).
for (const [language, locale, lang, font, shot] of [
  // (Level 1's Arabic labels draw from the packed DejaVu faces, which have Arabic letters too.)
  ['Arabic', 'ar-EG', 'ar_EG.UTF-8', null, 'web_arabic.png'],
  ['Chinese', 'zh-CN', 'zh_CN.UTF-8', 'fonts/wqy/wqy-microhei.ttc', 'web_chinese.png'],
]) {
  test(`a browser in ${language} starts the game in ${language}, fetching the fonts it needs, as on the ` +
    'desktop', async () => {
      const english = await referenceFrame('en-US', desktopPicture(`en-${locale}.png`));
      const picture = desktopPicture(`${locale}.png`, { LANG: lang });
      const { result, log, image, fonts } = await referenceFrame(locale, picture);
      assert.deepEqual(log.errors, []);
      console.log(`# ${language} level 1: ${result.different} of ${result.total} pixels differ by more ` +
        `than ${CHANNEL_TOLERANCE} (worst ${result.worst})`);
      assert.ok(result.different <= DIFFERENT_SHARE * result.total, JSON.stringify(result));
      assert.notDeepEqual(image, english.image, `the ${language} page looks like the English one`);
      for (const [url, f] of Object.entries(fonts)) {
        assert.equal(f.state, 'arrived', `${url} in ${JSON.stringify(fonts)}`);
        console.log(`# ${language}: ${url} arrived ${f.ms.toFixed(0)} ms after its fetch began`);
      }
      if (font) assert.ok(fonts[font], `${font} was not fetched: ${JSON.stringify(fonts)}`);
      if (shots) {
        mkdirSync(shots, { recursive: true });
        writeFileSync(join(shots, shot), image);
      }
    });
}

test('splash, level 1 won by a drag, a reload resumes at level 2 with the coins kept, requests in the ' +
  'backend', async () => {
    const { page, context, log } = await openPage(chromium.browser);
    await page.goto(`${server.url}?backend=${encodeURIComponent(backend.url)}`);
    await waitFor(page, () => window.Module && Module.quartetFirstFrameMs !== undefined);
    const splash = await page.evaluate(() => ({ first: Module.quartetFirstFrameMs,
      level: Module.quartetLevel }));
    assert.equal(splash.level, undefined, 'the first frame is the splash, before any level');
    console.log(`# first splash frame ${splash.first.toFixed(0)} ms after navigation`);
    if (shots) {
      mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: join(shots, 'web_splash.png') });
    }

    await waitFor(page, () => Module.quartetLevel && Module.quartetLevel.state === 'BEGIN', 60000);
    assert.equal(await page.evaluate(() => Module.quartetLevel.number), 1);
    await pause(1500);  // the tutorial hand settles, as in the level's script
    if (shots) await page.screenshot({ path: join(shots, 'web_level.png') });
    const before = await coins(page);

    await pullLevelOnesPin(page);
    await waitFor(page, () => Module.quartetLevel.state === 'WIN', 20000);
    // The tap woke the sound: the context runs and the level's clips went to it.
    const sound = await page.evaluate(() => ({ state: Module.quartetAudio.ctx.state,
      clips: Module.quartetAudio.buffers.size }));
    assert.equal(sound.state, 'running');
    assert.ok(sound.clips > 0, 'no clip was played');

    // Past the result screen (Escape moves on from it) to level 2.
    for (let i = 0; i < 30; ++i) {
      if (await page.evaluate(() => Module.quartetLevel.number === 2)) break;
      await page.keyboard.press('Escape');
      await new Promise((r) => setTimeout(r, 500));
    }
    const second = () => Module.quartetLevel.number === 2 && Module.quartetLevel.state === 'BEGIN';
    await waitFor(page, second, 20000);
    const won = await coins(page);
    assert.ok(won > before, `a win pays coins (${before} before, ${won} after)`);
    await waitFor(page, () => !Module.quartetStorage.busy, 10000);

    await page.reload();
    const begun = () => window.Module && Module.quartetLevel && Module.quartetLevel.state === 'BEGIN';
    await waitFor(page, begun, 60000);
    assert.equal(await page.evaluate(() => Module.quartetLevel.number), 2, 'the reload resumes at level 2');
    assert.equal(await coins(page), won, 'the reload keeps the coins');
    assert.deepEqual(log.errors, []);
    assert.deepEqual(fontRequests(log), [], 'an English game fetches no font beside its data');
    await context.close();

    // What the game sent at start-up arrived in the backend's database.
    const db = join(work, 'backend.sqlite');
    const query = (sql) => execFileSync('sqlite3', [db, sql]).toString().trim();
    assert.ok(Number(query('select count(*) from devices')) >= 1, 'the device registered');
    const events = query('select distinct event_name from events').split('\n');
    for (const name of ['loading_start', 'loading_end']) {
      assert.ok(events.includes(name), `${name} in ${events}`);
    }
  });

// (After the switch to Chinese the grid's CJK names come from the fetched font; in Arabic the grid is
// mirrored and keeps its stand-in.)
for (const [language, x, code, font, cjk, shot] of [
  ['Arabic', 270, 'AR', 'noto/NotoSansArabic-Bold.ttf', false, 'web_settings_arabic.png'],
  ['Chinese', 430, 'ZH', 'wqy/wqy-microhei.ttc', true, 'web_settings_chinese.png'],
]) {
  test(`switching to ${language} in the settings redraws them in ${language}`, async () => {
    const { page, context, log } = await openPage(chromium.browser);
    await page.goto(`${server.url}?level=PullThePin_1&backend=${encodeURIComponent(backend.url)}`);
    const begun = () => window.Module && Module.quartetLevel && Module.quartetLevel.state === 'BEGIN';
    await waitFor(page, begun, 60000);
    await pause(1500);
    await pullLevelOnesPin(page);
    await waitFor(page, () => Module.quartetLevel.state === 'WIN', 20000);
    // The result view's gear, then the settings' language button: the pictures of docs/result.png and
    // docs/settings.png place them.
    await pause(3000);
    await page.mouse.click(460, 180);
    await pause(1500);
    const english = await page.screenshot({ clip: { x: 90, y: 150, width: 360, height: 70 } });
    await page.mouse.click(270, 488);
    await pause(1500);
    // The grid names each language in its own script, from the packed faces and the CJK font's packed
    // stand-in: opening it fetches no font.
    assert.deepEqual(fontRequests(log), [], 'the language screen fetched a font');
    const names = [{ x: 362, y: 350, width: 136, height: 62 }, { x: 42, y: 433, width: 136, height: 62 }];
    const japaneseAndKorean = async () => Promise.all(names.map((clip) => page.screenshot({ clip })));
    const before = await japaneseAndKorean();
    await page.mouse.click(x, 297);  // the language in the grid (docs/languages.png)
    await pause(1500);
    const prefs = JSON.parse(new TextDecoder().decode(await page.evaluate(() => Array.from(
      Module.FS.readFile('/data/prefs.json'))).then((b) => new Uint8Array(b))));
    assert.equal(prefs.LANGUAGE?.s, code);
    const switched = await page.screenshot({ clip: { x: 90, y: 150, width: 360, height: 70 } });
    assert.notDeepEqual(switched, english, 'the settings title did not change');
    assert.ok(fontRequests(log).some((u) => u.endsWith(`/fonts/${font}`)), `${font} was not fetched`);
    if (cjk) {
      // Chinese fetches the CJK font; the grid opened again draws the Japanese and Korean names from it as
      // its stand-in drew them, but for a few hinted edges (the subset's hinting rounds some stems a pixel
      // otherwise: measured 161 and 171 of 8,432 pixels; an empty name differs by some 1,100).
      await page.mouse.click(270, 488);
      await pause(1500);
      const after = await japaneseAndKorean();
      for (let i = 0; i < after.length; ++i) {
        const d = await differingPixels(page, after[i], before[i]);
        assert.ok(d.different <= STAND_IN_SHARE * d.total,
          `a name differs from its stand-in's: ${JSON.stringify(d)}`);
      }
      await page.mouse.click(502, 168);  // the grid's close button
      await pause(1000);
    }
    if (shots) writeFileSync(join(shots, shot), await page.screenshot());
    assert.deepEqual(log.errors, []);
    await context.close();
  });
}

test('two fingers: one resting on the sky, the other drags the pin and wins the level', async () => {
  const { page, context, log } = await openPage(chromium.browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(`${server.url}?level=PullThePin_1&fixed-clock`);
  const begun = () => window.Module && Module.quartetLevel && Module.quartetLevel.state === 'BEGIN';
  await waitFor(page, begun, 60000);
  await pause(1500);
  const rest = { x: 100, y: 300, id: 1 };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [rest]);
  await touch('touchStart', [rest, { x: 270, y: 600, id: 2 }]);
  for (let y = 590; y >= 380; y -= 15) await touch('touchMove', [rest, { x: 270, y, id: 2 }]);
  await touch('touchEnd', [rest]);
  await touch('touchEnd', []);
  await waitFor(page, () => Module.quartetLevel.state === 'WIN', 20000);
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('the page losing focus pauses the game until it comes back, as the desktop window does', async () => {
  const { page, context, log } = await openPage(chromium.browser);
  await page.goto(`${server.url}?level=PullThePin_1`);
  const begun = () => window.Module && Module.quartetLevel && Module.quartetLevel.state === 'BEGIN';
  await waitFor(page, begun, 60000);
  const frames = () => page.evaluate(() => (Module.quartetFrameTimes || []).length);
  await pause(500);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await pause(200);
  const paused = await frames();
  await pause(1000);
  assert.equal(await frames(), paused, 'frames ran while the page had no focus');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await pause(1000);
  assert.ok(await frames() > paused + 10, 'no frame ran after the focus came back');
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('a hidden tab draws no frame and pauses the game, as a phone does, until it is shown again',
  async () => {
    const { page, context, log } = await openPage(chromium.browser);
    await page.goto(`${server.url}?level=PullThePin_1`);
    const begun = () => window.Module && Module.quartetLevel && Module.quartetLevel.state === 'BEGIN';
    await waitFor(page, begun, 60000);
    await pause(500);
    const state = () => page.evaluate(() => ({ frames: (Module.quartetFrameTimes || []).length,
      time: Module._quartet_game_time(), paused: !!Module._quartet_paused(),
      visibility: document.visibilityState }));
    assert.equal((await state()).paused, false);
    // Another tab in front hides this one, as a player switching tabs does.
    const other = await context.newPage();
    await other.bringToFront();
    await pause(300);
    const hidden = await state();
    assert.equal(hidden.visibility, 'hidden');
    await pause(1500);
    const later = await state();
    assert.equal(later.frames, hidden.frames, 'frames ran in a hidden tab');
    assert.equal(later.time, hidden.time, 'the game clock ran in a hidden tab');
    assert.equal(hidden.paused, true, 'the game was not told of the pause while hidden');

    await page.bringToFront();
    await other.close();
    await waitFor(page, () => document.visibilityState === 'visible', 5000);
    await pause(1000);
    const shown = await state();
    assert.ok(shown.frames > later.frames + 10, 'no frame ran after the tab was shown again');
    assert.ok(shown.time > later.time, 'the game clock stands still after the tab was shown again');
    // The clock goes on from where it stood: the hidden time is not made up for at once.
    const step = shown.time - later.time;
    assert.ok(step < 1.3, `the clock jumped ${step} s over the hidden time`);
    assert.equal(shown.paused, false, 'the game was not told it goes on');
    assert.deepEqual(log.errors, []);
    await context.close();
  });

test('a backend that is not there: the game starts on its shipped configuration, as on the desktop', async () => {
  // A loopback port that was free a moment ago: nothing answers there.
  const port = await new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => done(free));
    });
  });
  const { page, context, log } = await openPage(chromium.browser);
  await page.goto(`${server.url}?backend=${encodeURIComponent(`http://127.0.0.1:${port}`)}`);
  const begun = () => window.Module && Module.quartetLevel && Module.quartetLevel.state === 'BEGIN';
  await waitFor(page, begun, 60000);
  assert.equal(await page.evaluate(() => Module.quartetLevel.number), 1);
  assert.deepEqual(log.errors.filter((e) => e.startsWith('page error')), []);
  await context.close();
});

