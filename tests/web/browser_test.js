// The browser stage: the web page served on 127.0.0.1, opened in Debian's chromium (headless)
// and played with real mouse and key events through puppeteer-core.
//   node browser_test.js --url URL --missing-url URL --linux DIR --out DIR [--chromium PATH]
// URL serves the page; the missing URL serves the same page without its packed assets; DIR holds
// the Linux build's title shots (linux_title.sh). Failing checks leave their shots in --out.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {readPng, canvasPixels} = require('./png');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const need of ['url', 'missing-url', 'linux', 'out'])
    if (!args[need]) throw new Error(`browser_test.js: --${need} is missing`);
fs.mkdirSync(args.out, {recursive: true});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let step = 'start';
const failures = [];
function check(ok, what) {
    if (!ok) failures.push(`[${step}] ${what}`);
    return ok;
}

// Where things are on the 480 x 272 canvas, and the colours that tell the scenes apart.
const BEGIN = [66, 134], SETTINGS = [72, 173], PARK = [10, 150];
const STYLE_NEXT = [353, 50];          // the right arrow of "button style"
const STYLE_VALUE = [270, 44, 70, 12]; // its value, between the arrows
const RETURN_TO_TITLE = [154, 255];
const TOWN_COLLECTION = [240, 240];
const PAD_A = 0, PAD_DOWN = 13;        // the Gamepad API's standard mapping
const SETTINGS_QUIET = [240, 262];     // between the two bottom buttons
const LUCIDITY = [248, 197, 58], FEAR = [144, 82, 188];
const PLAYER_FILE = '/home/web_user/.config/gumshade/settings.qarn';
const WIDTH = 1280, HEIGHT = 720;

// ---------------------------------------------------------------------------------------------
// The page and its pictures
// ---------------------------------------------------------------------------------------------

let page, cdp;
const consoleErrors = [];
let allowedErrors = () => false;

async function setWindow(width, height) {
    // The screen is the size of the browser window, as on a desktop whose window fills it.
    await cdp.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1,
        mobile: false, screenWidth: width, screenHeight: height});
}

async function canvasBox() {
    return page.evaluate(() => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        return {x: box.x, y: box.y, width: box.width, height: box.height};
    });
}

let shots = 0;
// The canvas as a 480 x 272 RGB picture (saved as NAME.png in --out too).
async function shoot(name) {
    const box = await canvasBox();
    const scale = Math.round(box.width / 480);
    const png = await page.screenshot({clip: box, type: 'png'});
    fs.writeFileSync(path.join(args.out, `${String(++shots).padStart(2, '0')}-${name}.png`), png);
    return canvasPixels(readPng(png, name), scale, name);
}

function pixel(picture, x, y) {
    const i = (y * 480 + x) * 3;
    return [picture[i], picture[i + 1], picture[i + 2]];
}
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// Canvas pixels that differ between two pictures inside a rectangle (the whole canvas by default).
function differing(a, b, [x0, y0, w, h] = [0, 0, 480, 272]) {
    let n = 0;
    for (let y = y0; y < y0 + h; ++y)
        for (let x = x0; x < x0 + w; ++x)
            if (!same(pixel(a, x, y), pixel(b, x, y))) ++n;
    return n;
}

async function at(x, y) {
    const box = await canvasBox();
    const scale = box.width / 480;
    return [box.x + x * scale + scale / 2, box.y + y * scale + scale / 2];
}
async function move(x, y) {
    await page.mouse.move(...(await at(x, y)), {steps: 4});
    await sleep(100);
}
// A press as a hand makes it, held over several frames.
async function press(x, y) {
    await move(x, y);
    await page.mouse.down();
    await sleep(100);
    await page.mouse.up();
    await sleep(100);
}
async function key(name) {
    await page.keyboard.down(name);
    await sleep(100);
    await page.keyboard.up(name);
    await sleep(150);
}

// Shoots until TEST holds for a picture, at most LIMIT ms; the last picture, or null.
async function until(name, limit, test) {
    const end = Date.now() + limit;
    for (;;) {
        const picture = await shoot(name);
        if (await test(picture)) return picture;
        if (Date.now() > end) return null;
        await sleep(150);
    }
}
// A scene change: the canvas differs from REF in more than MIN pixels, then holds still (a
// rectangle of it, when given) for two shots in a row.
async function arrive(name, ref, limit, min, still) {
    const end = Date.now() + limit;
    let last = await until(name, limit, (p) => differing(p, ref) > min);
    if (!last) return null;
    let calm = 0;
    while (Date.now() < end) {
        await sleep(250);
        const next = await shoot(name);
        calm = differing(next, last, still) === 0 ? calm + 1 : 0;
        last = next;
        if (calm >= 2) return last;
    }
    return null;
}

async function frames() {
    return page.evaluate(() => window.Module && Module.frameCount || 0);
}
async function waitForFrames(count, limit) {
    const end = Date.now() + limit;
    while ((await frames()) < count) {
        if (Date.now() > end) return false;
        await sleep(100);
    }
    return true;
}
async function readPlayerFile() {
    return page.evaluate((file) => {
        try { return Module.FS.readFile(file, {encoding: 'utf8'}); } catch (e) { return null; }
    }, PLAYER_FILE);
}
async function noticeText() {
    return page.evaluate(() => {
        const notice = document.getElementById('notice');
        return notice.hidden ? null : notice.innerText;
    });
}
async function waitForNotice(limit) {
    const end = Date.now() + limit;
    for (;;) {
        const text = await noticeText();
        if (text !== null || Date.now() > end) return text;
        await sleep(100);
    }
}
async function load(url) {
    await page.goto(url, {waitUntil: 'load'});
}
async function reload() {
    await page.reload({waitUntil: 'load'});
}

// The title at rest: drawn, past its first fade, the pointer parked.
async function titleAtRest(name) {
    if (!check(await waitForFrames(30, 20000), 'the title drew no frames')) return null;
    await move(...PARK);
    await sleep(800);
    return shoot(name);
}

// ---------------------------------------------------------------------------------------------
// The checks
// ---------------------------------------------------------------------------------------------

// The page's title against the Linux build's, pixel for pixel, outside what moves: a pixel
// counts when it is the same in all six Linux shots, and matches when one of three page shots
// has it too.
function compareTitles(pageShots) {
    const scale = Number(fs.readFileSync(path.join(args.linux, 'linux-scale.txt'), 'utf8'));
    const linux = [];
    for (let i = 1; i <= 6; ++i) {
        const file = path.join(args.linux, `linux-title-${i}.png`);
        linux.push(canvasPixels(readPng(fs.readFileSync(file), file), scale, file));
    }
    let still = 0, mismatched = 0;
    for (let y = 0; y < 272; ++y)
        for (let x = 0; x < 480; ++x) {
            const c = pixel(linux[0], x, y);
            if (!linux.every((p) => same(pixel(p, x, y), c))) continue;
            ++still;
            if (!pageShots.some((p) => same(pixel(p, x, y), c))) ++mismatched;
        }
    console.log(`title: ${still} still pixels of ${480 * 272}, ${mismatched} differ from Linux's`);
    check(still > 0.8 * 480 * 272, `only ${still} title pixels hold still on Linux`);
    check(mismatched <= 0.002 * still, `${mismatched} still title pixels differ from Linux's`);
}

async function main() {
    // Debian's chromium, found on PATH unless --chromium names one.
    const chromium = args.chromium || (process.env.PATH || '').split(':')
        .map((dir) => path.join(dir, 'chromium')).find((file) => fs.existsSync(file));
    if (!chromium) throw new Error('no chromium on PATH (tools/setup.sh installs it)');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gumshade-chromium-'));
    const flags = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--no-default-browser-check', '--enable-unsafe-swiftshader',
        `--user-data-dir=${profile}`];
    // Chromium's sandbox refuses to start as root; a player's browser keeps it.
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    let browser = null;
    try {
        browser = await puppeteer.launch({executablePath: chromium, headless: true, args: flags,
            defaultViewport: null});
        page = await browser.newPage();
        cdp = await page.createCDPSession();
        await setWindow(WIDTH, HEIGHT);
        page.on('console', (message) => {
            if (message.type() !== 'error') return;
            const where = message.location() && message.location().url || '';
            if (!allowedErrors(message.text(), where)) consoleErrors.push(`[${step}] ${message.text()} ${where}`);
        });
        page.on('pageerror', (error) => consoleErrors.push(`[${step}] uncaught: ${error.message}`));

        step = 'the page';
        // Every call into the page through puppeteer counts as the player's gesture, and a
        // sound context made after one starts at once: until the game's first frame the page is
        // watched from a script of its own, and the test waits for the banner on the console.
        await page.evaluateOnNewDocument(() => {
            const watch = setInterval(() => {
                const m = window.Module;
                if (!m || !m.frameCount) return;
                clearInterval(watch);
                window.soundAtFirstFrame = m.SDL2 && m.SDL2.audioContext && m.SDL2.audioContext.state;
            }, 10);
        });
        // A pad as the browser's Gamepad API shows one (standard mapping), connected later.
        await page.evaluateOnNewDocument(() => {
            const pad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true,
                         mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
                         buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
            let connected = false;
            navigator.getGamepads = () => [connected ? pad : null, null, null, null];
            window.testPad = {
                connect() {
                    connected = true;
                    const event = new Event('gamepadconnected');
                    Object.defineProperty(event, 'gamepad', {value: pad});
                    window.dispatchEvent(event);
                },
                set(button, down) {
                    pad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
                    pad.timestamp = performance.now();
                },
            };
        });
        const banner = new Promise((resolve) => page.on('console', (m) => {
            if (m.text().startsWith('Compiled on')) resolve();
        }));
        await load(args.url);
        await Promise.race([banner, sleep(20000)]);
        await sleep(1500);
        const soundAtFirst = await page.evaluate(() => [window.soundAtFirstFrame,
            Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state]);
        const title = await titleAtRest('title');
        const facts = await page.evaluate(async () => {
            const icon = document.querySelector('link[rel=icon]');
            const iconLoads = icon ? (await fetch(icon.href)).ok : false;
            return {title: document.title, iconLoads, cursor: getComputedStyle(canvas).cursor,
                    sound: Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state,
                    firstFrame: Module.firstFrameAt};
        });
        console.log(`first frame ${Math.round(facts.firstFrame)} ms after the page's start`);
        check(facts.title === 'Gumshade', `the page is titled "${facts.title}"`);
        check(facts.iconLoads, 'the page\'s icon does not load');
        check(facts.cursor === 'none', `the pointer over the canvas is "${facts.cursor}"`);
        check(soundAtFirst[0] === 'suspended' && soundAtFirst[1] === 'suspended' &&
              facts.sound === 'suspended', `sound is ${soundAtFirst}, ${facts.sound} before any input`);

        step = 'the title matches the Linux build';
        const more = [title];
        for (let i = 0; i < 2; ++i) { await sleep(300); more.push(await shoot('title')); }
        compareTitles(more);

        step = 'the canvas fits the window';
        let box = await canvasBox();
        check(box.width === 960 && box.height === 544 && box.x === 160 && box.y === 88,
              `at ${WIDTH} x ${HEIGHT} the canvas is ${box.width} x ${box.height} at ${box.x}, ${box.y}`);
        await setWindow(900, 600);
        await sleep(300);
        box = await canvasBox();
        check(box.width === 480 && box.height === 272 && box.x === 210 && box.y === 164,
              `at 900 x 600 the canvas is ${box.width} x ${box.height} at ${box.x}, ${box.y}`);
        await setWindow(WIDTH, HEIGHT);
        await sleep(300);
        box = await canvasBox();
        check(box.width === 960, `back at ${WIDTH} x ${HEIGHT} the canvas is ${box.width} wide`);

        step = 'a setting changed in the settings screen';
        await press(...SETTINGS);
        check((await page.evaluate(() => Module.SDL2.audioContext.state)) === 'running',
              'sound did not start at the first click');
        await move(...SETTINGS_QUIET);
        const before = await arrive('settings', title, 8000, 20000);
        check(before, 'the Settings button did not open the settings');
        await press(...STYLE_NEXT);
        await move(...SETTINGS_QUIET);
        await sleep(300);
        const changed = await shoot('settings-changed');
        check(before && differing(before, changed, STYLE_VALUE) > 20, 'the button style did not change');
        await press(...RETURN_TO_TITLE);
        await move(...PARK);
        await arrive('title-after-settings', changed, 8000, 20000);
        const text = await readPlayerFile();
        check(text && /^button_style 1$/m.test(text), `the settings file holds ${JSON.stringify(text)}`);
        await sleep(500); // the copy to IndexedDB runs after the file is in place

        step = 'the setting after a reload';
        await reload();
        await titleAtRest('title-reloaded');
        const kept = await readPlayerFile();
        check(kept && /^button_style 1$/m.test(kept), `after a reload the settings file holds ${JSON.stringify(kept)}`);
        await press(...SETTINGS);
        await move(...SETTINGS_QUIET);
        const after = await arrive('settings-reloaded', title, 8000, 20000);
        check(after && differing(after, changed, STYLE_VALUE) === 0,
              'after a reload the settings screen does not show the changed button style');
        await key('Escape');
        await move(...PARK);
        const titleAgain = await arrive('title-again', after || title, 8000, 20000);

        step = 'Begin leads to the town';
        await press(...BEGIN);
        await move(240, 92);
        const town = await arrive('town', titleAgain || title, 10000, 30000, [190, 225, 100, 40]);
        check(town, 'Begin did not lead to the town');

        step = 'by keys: a house, the bedroom skipped, the mouth';
        await key('ArrowDown');
        await key('ArrowDown');
        await sleep(300);
        const chosen = await shoot('town-house-chosen');
        check(differing(chosen, town) > 500, 'the arrows chose no house');
        const visited = Date.now();
        await key('Enter');
        const bedroom = await until('bedroom', 6000, (p) => differing(p, chosen) > 30000);
        check(bedroom, 'Return on a house did not leave the town');
        const inMouth = (p) => same(pixel(p, 66, 27), LUCIDITY) && same(pixel(p, 310, 27), FEAR);
        let mouth = null;
        // The bedroom takes any key once its fade has ended; on its own it lasts ten seconds.
        while (!mouth && Date.now() - visited < 8500) {
            await key('x');
            mouth = await until('mouth', 600, inMouth);
        }
        check(mouth, 'no mouth with its bars within 8.5 s of choosing the house');
        check(!mouth || Date.now() - visited < 9500, 'the bedroom was not skipped');

        step = 'keys never scroll the page';
        // Listening after the page's own handlers: a key the browser would act on (scroll, move
        // the focus) must come here with its default action already refused.
        await page.evaluate(() => {
            window.keysLeftToBrowser = [];
            window.addEventListener('keydown', (event) => {
                if (!event.defaultPrevented) window.keysLeftToBrowser.push(event.code);
            });
        });
        for (const name of ['Tab', 'Space', 'PageDown', 'End', 'ArrowDown', 'ArrowRight', 'Backspace'])
            await key(name);
        const scroll = await page.evaluate(() => [window.scrollX, window.scrollY,
            document.scrollingElement.scrollTop, window.keysLeftToBrowser.join(' ')]);
        check(scroll[0] === 0 && scroll[1] === 0 && scroll[2] === 0, `the page scrolled to ${scroll}`);
        check(scroll[3] === '', `keys left to the browser: ${scroll[3]}`);

        step = 'out of the visit by keys, the collection by the mouse';
        await key('Escape');
        await sleep(400);
        const paused = await shoot('paused');
        await key('ArrowDown');
        await key('ArrowDown');
        await key('Enter');
        await move(240, 92);
        const townAgain = await arrive('town-after-visit', paused, 10000, 30000, [190, 225, 100, 40]);
        check(townAgain && !inMouth(townAgain), 'Leave the visit did not lead back to the town');
        await press(...TOWN_COLLECTION);
        await move(...PARK);
        const collection = townAgain && await arrive('collection', townAgain, 10000, 25000);
        check(collection, 'the collection button did not open the collection');
        await key('Escape');
        await move(240, 92);
        check(collection && await arrive('town-after-collection', collection, 10000, 25000,
                                          [190, 225, 100, 40]),
              'Escape did not lead from the collection back to the town');

        step = 'fullscreen through the browser';
        // Last of the pictures: headless Chromium's screenshots keep the old window's size once
        // it has been fullscreen.
        await key('F11');
        await sleep(500);
        const full = await page.evaluate(() => [!!document.fullscreenElement, canvas.width, canvas.height]);
        check(full[0] && full[1] === WIDTH && full[2] === HEIGHT,
              `F11 gave fullscreen ${full[0]} with a ${full[1]} x ${full[2]} canvas`);
        const fileFull = await readPlayerFile();
        check(fileFull && /^fullscreen 1$/m.test(fileFull), 'the settings file does not keep fullscreen');
        await page.evaluate(() => document.exitFullscreen());
        await sleep(800);
        const windowed = await page.evaluate(() => [!!document.fullscreenElement, canvas.width, canvas.height]);
        check(!windowed[0] && windowed[1] === 960 && windowed[2] === 544,
              `after the browser left fullscreen: ${windowed}`);
        const fileWindowed = await readPlayerFile();
        check(fileWindowed && /^fullscreen 0$/m.test(fileWindowed),
              'the game did not follow the browser out of fullscreen');

        step = 'a fatal report on the page';
        await page.evaluate((file) => new Promise((resolve) => {
            Module.FS.writeFile(file, 'bind up NO_SUCH_KEY SDL_CONTROLLER_BUTTON_DPAD_UP\n');
            Module.FS.syncfs(false, resolve);
        }), PLAYER_FILE);
        await reload();
        const report = await waitForNotice(15000);
        check(report && report.includes('Gumshade stopped with an error.') &&
              report.includes('NO_SUCH_KEY') && report.includes('settings.qarn'),
              `the page shows ${JSON.stringify(report)} for a settings file with an unknown key`);
        await page.evaluate((file) => new Promise((resolve) => {
            Module.FS.unlink(file);
            Module.FS.syncfs(false, resolve);
        }), PLAYER_FILE);

        step = 'a pad through the browser: Quit by the D-pad and A';
        await reload();
        const beforeQuit = await titleAtRest('title-before-quit');
        await page.evaluate(() => testPad.connect());
        await sleep(500);
        const padButton = async (button) => {
            await page.evaluate((b) => testPad.set(b, true), button);
            await sleep(150);
            await page.evaluate((b) => testPad.set(b, false), button);
            await sleep(250);
        };
        for (let i = 0; i < 3; ++i) await padButton(PAD_DOWN);
        const quitLit = await shoot('title-quit-lit');
        check(beforeQuit && differing(beforeQuit, quitLit, [40, 190, 100, 40]) > 50,
              'the pad\'s D-pad did not light Quit');
        await padButton(PAD_A);

        step = 'Quit shows the ended page';
        const ended = await waitForNotice(8000);
        check(ended && ended.includes('Gumshade has ended.') && ended.includes('Click to play again.'),
              `after Quit the page shows ${JSON.stringify(ended)}`);
        const stageHidden = await page.evaluate(() => document.getElementById('stage').hidden);
        check(stageHidden, 'the last frame is still shown after Quit');
        if (ended) {
            const navigation = page.waitForNavigation({waitUntil: 'load'});
            await page.mouse.click(WIDTH / 2, HEIGHT / 2);
            await navigation;
            check(await waitForFrames(30, 20000), 'a click on the ended page did not start the game again');
        }

        step = 'missing packed assets';
        allowedErrors = (text, where) => /status of 404/.test(text) && /gumshade\.data$/.test(where);
        await load(args['missing-url']);
        const missing = await waitForNotice(15000);
        check(missing && missing.includes('The game\'s files could not be fetched.') &&
              missing.includes('gumshade.data'),
              `without its packed assets the page shows ${JSON.stringify(missing)}`);
    } finally {
        if (browser) await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
    for (const error of consoleErrors) failures.push(`console error ${error}`);
    if (failures.length) {
        for (const failure of failures) console.log(`FAIL ${failure}`);
        console.log(`shots kept in ${args.out}`);
        process.exit(1);
    }
    console.log('browser stage: every check passed');
}

main().catch((error) => {
    console.log(`FAIL [${step}] ${error.stack || error}`);
    process.exit(1);
});
