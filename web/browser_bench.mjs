// The web build's figures in headless Chromium at 540 × 960 (bench/web_frames.sh builds the page and runs
// this on one core):
//   node web/browser_bench.mjs [--root build-web] [--startup] [LEVEL...]   (--startup: no level, only the
//   start-up figures)
// - each frame's work (page events, the step, drawing and putting the picture on the canvas; not the wait
//   for the next animation frame) while each level plays its solution, with p50, p99 and the worst frame;
//   goal: p99 <= 16.7 ms;
// - the first splash frame after navigation, on the loopback server (median and worst of five fresh
//   loads); goal <= 2 s;
// - the bytes the page transferred (html, js, wasm and the packed assets, as the server compressed them);
//   goal <= 8 MB;
// - both for a browser in English and one in Chinese, whose font the page fetches after its first frame
//   (counted in its transfer, with the time from navigation until it arrived).
import { join, resolve } from 'node:path';
import { repo, servePage, launch, openPage, waitFor } from './harness.mjs';

const argv = process.argv.slice(2);
const rootAt = argv.indexOf('--root');
const root = resolve(rootAt >= 0 ? argv[rootAt + 1] : join(repo, 'build-web'));
const named = argv.filter((a, i) => !a.startsWith('--') && argv[i - 1] !== '--root');
const levels = argv.includes('--startup') ? [] : named.length ? named
  : ['PullThePin_5', 'PullThePin_12', 'PullThePin_28', 'WaterPipe_9', 'TileMove_10', 'PipeTurn_10'];

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
const line = (name, t) => {
  const s = [...t].sort((a, b) => a - b);
  const ms = (v) => v.toFixed(2).padStart(6);
  return `${name.padEnd(24)} ${String(s.length).padStart(5)} frames  p50 ${ms(percentile(s, 0.5))} ms  ` +
    `p99 ${ms(percentile(s, 0.99))} ms  worst ${ms(s[s.length - 1])} ms`;
};

const server = await servePage(root);
const chromium = await launch();
try {
  // Start-up and transfer, from fresh storage each time.
  for (const locale of ['en-US', 'zh-CN']) {
    const firsts = [], fonts = [];
    let transferred = 0;
    for (let i = 0; i < 5; ++i) {
      const { page, context } = await openPage(chromium.browser, { locale });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      await page.goto(server.url);
      await waitFor(page, () => window.Module && Module.quartetFirstFrameMs !== undefined, 60000);
      firsts.push(await page.evaluate(() => Module.quartetFirstFrameMs));
      if (locale !== 'en-US') {
        // Until every font it asked for is there: the language's first screen, whole. (A page that packs
        // all its fonts fetches none.)
        const done = await waitFor(page, () => {
          const f = Object.values(Module.quartetFonts || {});
          return f.length && f.every((x) => x.state !== 'fetching');
        }, 15000).then(() => true, () => false);
        if (done) fonts.push(await page.evaluate(() => performance.now()));
      }
      await new Promise((r) => setTimeout(r, 200));
      transferred = bytes;
      await context.close();
    }
    firsts.sort((a, b) => a - b);
    fonts.sort((a, b) => a - b);
    const [median, worst] = [firsts[2].toFixed(0), firsts[4].toFixed(0)];
    console.log(`${locale} first splash frame  median ${median} ms, worst ${worst} ms ` +
      'after navigation (goal <= 2000 ms)');
    if (fonts.length === firsts.length) {
      const [middle, last] = [fonts[2].toFixed(0), fonts[4].toFixed(0)];
      console.log(`${locale} fonts arrived       median ${middle} ms, worst ${last} ms after navigation`);
    }
    console.log(`${locale} transferred         ${(transferred / 1e6).toFixed(2)} MB (goal <= 8 MB)`);
  }

  const all = [];
  for (const level of levels) {
    const { page, context, log } = await openPage(chromium.browser);
    await page.goto(`${server.url}?level=${level}&script=/assets/Levels/${level}.solution.json`);
    const ended = () => window.Module && Module.quartetLevel && Module.quartetLevel.state !== 'BEGIN';
    await waitFor(page, ended, 120000).catch(() => {});
    const times = await page.evaluate(() => Module.quartetFrameTimes || []);
    const state = await page.evaluate(() => (Module.quartetLevel || {}).state);
    await context.close();
    if (!times.length) {
      console.log(`${level.padEnd(24)} no frames (${log.errors.join('; ')})`);
      continue;
    }
    console.log(`${line(level, times)}  ${state || 'NO END'}`);
    all.push(...times);
  }
  if (all.length) {
    console.log(line('all levels', all).replace(/ {2}p50.*p99/, '  p99') + ' (goal <= 16.7 ms)');
  }
} finally {
  await chromium.close();
  server.stop();
}
