// The page's speed in Debian's chromium (headless): how soon after the page's start the first
// frame is drawn, and the frames of a visit (the mouth scene) at 60 FPS with vertical sync (the
// default) and at 30 FPS without it.
//   node web_bench.js --url URL [--loads N] [--seconds S] [--chromium PATH]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('../tests/web/node_modules/puppeteer-core');
const {readPng, canvasPixels} = require('../tests/web/png');

const args = {loads: '5', seconds: '10'};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.url) throw new Error('web_bench.js: --url is missing');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const PLAYER_FILE = '/home/web_user/.config/gumshade/settings.qarn';

function quantile(sorted, q) {
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

async function main() {
    const chromium = args.chromium || (process.env.PATH || '').split(':')
        .map((dir) => path.join(dir, 'chromium')).find((file) => fs.existsSync(file));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gumshade-bench-'));
    const flags = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    let browser = null;
    try {
        browser = await puppeteer.launch({executablePath: chromium, headless: true, args: flags,
            defaultViewport: null});
        const page = await browser.newPage();
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setDeviceMetricsOverride', {width: 1280, height: 720,
            deviceScaleFactor: 1, mobile: false, screenWidth: 1280, screenHeight: 720});
        await page.setCacheEnabled(false);
        const frames = () => page.evaluate(() => window.Module && Module.frameCount || 0);
        const waitFrames = async (n) => { while ((await frames()) < n) await sleep(50); };

        // First frame: every load fetches the whole page again (no cache).
        const firsts = [];
        await page.goto(args.url, {waitUntil: 'load'});
        for (let i = 0; i < Number(args.loads); ++i) {
            await page.reload({waitUntil: 'load'});
            await waitFrames(1);
            firsts.push(await page.evaluate(() => Module.firstFrameAt));
        }
        firsts.sort((a, b) => a - b);
        console.log(`first frame after the page's start: median ${firsts[firsts.length >> 1].toFixed(0)} ms, ` +
                    `${firsts[0].toFixed(0)} - ${firsts[firsts.length - 1].toFixed(0)} ms over ${firsts.length} loads`);

        for (const [label, settings] of [['60 FPS, vertical sync', 'target_fps 1\nvsync 1\n'],
                                         ['30 FPS, no vertical sync', 'target_fps 0\nvsync 0\n']]) {
            await page.evaluate((file, text) => new Promise((resolve) => {
                Module.FS.writeFile(file, text + 'music_volume 0\nsfx_volume 0\n');
                Module.FS.syncfs(false, resolve);
            }), PLAYER_FILE, settings);
            await page.reload({waitUntil: 'load'});
            await waitFrames(60);
            const box = await page.evaluate(() => {
                const b = canvas.getBoundingClientRect();
                return {x: b.x, y: b.y, width: b.width, height: b.height};
            });
            const scale = box.width / 480;
            const at = (x, y) => [box.x + x * scale + scale / 2, box.y + y * scale + scale / 2];
            const key = async (name) => { await page.keyboard.down(name); await sleep(100); await page.keyboard.up(name); await sleep(150); };
            await page.mouse.click(...at(66, 134), {delay: 100});
            await sleep(2500);
            await key('ArrowDown');
            await key('ArrowDown');
            await key('Enter');
            // Into the mouth: its Lucidity and Fear bars at their places.
            const started = Date.now();
            for (;;) {
                await key('x');
                const shot = canvasPixels(readPng(await page.screenshot({clip: box}), 'shot'), scale, 'shot');
                const p = (x, y) => Array.from(shot.subarray((y * 480 + x) * 3, (y * 480 + x) * 3 + 3)).join();
                if (p(66, 27) === '248,197,58' && p(310, 27) === '144,82,188') break;
                if (Date.now() - started > 20000) throw new Error('the visit never reached the mouth');
                await sleep(300);
            }
            await sleep(1000);
            await page.evaluate(() => {
                window.benchTimes = [];
                const shown = Module.frameShown;
                Module.frameShown = function () { window.benchTimes.push(performance.now()); shown(); };
            });
            await sleep(Number(args.seconds) * 1000);
            const times = await page.evaluate(() => window.benchTimes);
            const gaps = [];
            for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
            gaps.sort((a, b) => a - b);
            const rate = (times.length - 1) / ((times[times.length - 1] - times[0]) / 1000);
            console.log(`mouth, ${label}: ${rate.toFixed(1)} frames/s over ${times.length} frames; ` +
                        `frame length median ${quantile(gaps, 0.5).toFixed(2)} ms, p95 ${quantile(gaps, 0.95).toFixed(2)} ms, ` +
                        `p99 ${quantile(gaps, 0.99).toFixed(2)} ms, longest ${gaps[gaps.length - 1].toFixed(2)} ms`);
        }
    } finally {
        if (browser) await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
}

main().catch((error) => { console.log(`web_bench: ${error.stack || error}`); process.exit(1); });
