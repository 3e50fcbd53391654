// The browser build end to end: serves the build folder on 127.0.0.1 as a plain static host
// would, drives the page in the system's headless browser and holds what it shows and plays to
// what quilltool composes and renders natively. The intro shows as quilltool draws it (stars left
// out) and its tune plays; F5 switches to tune 5, whose samples equal quilltool's from its start;
// Escape ends the intro; song 1 in the reader equals quilltool's over 10 s; a menu click opens a
// page, F2 puts on the second skin, the wheel and the scroll bar scroll page 4, each as quilltool
// composes them; QUIT closes the issue and the page says so. A key pressed right after the click
// that opens the issue, while the program still starts, counts once; a failed load says so too.
// Usage: node flow.js BUILD_WEB QUILLTOOL
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const [site, quilltool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmark-web-'));
const W = 800;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// ---- What quilltool makes ----------------------------------------------------------------------

function tool(...args) {
    execFileSync(quilltool, args, { stdio: ['ignore', 'ignore', 'inherit'] });
}

// A PNG as raw RGB bytes, W pixels a row.
function pngRgb(file) {
    return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
}

// The sample bytes of a WAV's data chunk.
function wavData(file) {
    const bytes = fs.readFileSync(file);
    for (let at = 12; at + 8 <= bytes.length;) {
        const size = bytes.readUInt32LE(at + 4);
        if (bytes.toString('ascii', at, at + 4) === 'data') return bytes.subarray(at + 8, at + 8 + size);
        at += 8 + size + (size & 1);
    }
    throw new Error(file + ' has no data chunk');
}

// FNV-1a over bytes, as the sound tap below computes it over what the page plays.
function fnv(bytes) {
    let h = 0x811c9dc5;
    for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
    return h;
}

// The reader script of quilltool's frame command for a walk of clicks, keys and wheel notches.
class Script {
    constructor() { this.lines = []; this.wheel = 0; }
    frame(x, y, button, extra = '') {
        this.lines.push(`${x} ${y} ${button} ${this.wheel} ${extra}`);
        return this;
    }
    click(x, y) {
        return this.frame(x, y, 0).frame(x, y, 1).frame(x, y, 0, '*3').frame(PARK.x, PARK.y, 0, '*3');
    }
    key(name) { return this.frame(PARK.x, PARK.y, 0, '+' + name).frame(PARK.x, PARK.y, 0, '*3'); }
    wheelDown() { this.wheel -= 1; return this.frame(PARK.x, PARK.y, 0, '*3'); }
    render(name, extraFrames = 0) {
        const file = path.join(work, name);
        const lines = this.lines.slice();
        if (extraFrames) lines.push(`${PARK.x} ${PARK.y} 0 ${this.wheel} *${extraFrames}`);
        fs.writeFileSync(file + '.txt', lines.join('\n') + '\n');
        tool('frame', 'reader', '--script', file + '.txt', '--out', file + '.png');
        return pngRgb(file + '.png');
    }
}

// ---- Pictures ------------------------------------------------------------------------------------

// Where the pointer rests while the screen is compared: below the text window, on no target.
const PARK = { x: 400, y: 589 };
// The text window, x 20..770 and y 193..569: no ticker, note bar, scroll thumb or pointer reaches it.
const TEXT = { x: 20, y: 193, w: 751, h: 377 };
// Background only, under either skin, away from the text window, buttons and the parked pointer.
const SKIN_SPOT = { x: 2, y: 576, w: 12, h: 20 };
// Menu rows are clicked in the middle of their hit zones; the switch is the right column's.
const LEFT_X = 268;
const RIGHT_X = 522;
const rowY = row => 66 + 12 * (row - 1);
const SWITCH_Y = 114;

function crop(rgb, box) {
    const out = Buffer.alloc(box.w * box.h * 3);
    for (let y = 0; y < box.h; y++) {
        const from = ((box.y + y) * W + box.x) * 3;
        rgb.copy(out, y * box.w * 3, from, from + box.w * 3);
    }
    return out;
}

// The rows of a crop in which two crops differ.
function differingRows(a, b, width) {
    const rows = new Set();
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) rows.add(Math.floor(i / (width * 3)));
    return rows;
}

// The rows of the text window whose rules flow with the clock (they differ between a frame and
// one 25 frames later), with their neighbours: left out of comparisons.
function flowingRows(expected, later) {
    const rows = new Set();
    for (const r of differingRows(crop(expected, TEXT), crop(later, TEXT), TEXT.w))
        for (const n of [r - 1, r, r + 1]) rows.add(n);
    assert(rows.size <= 20, `${rows.size} flowing rows would hide what is compared`);
    return rows;
}

// ---- The page ----------------------------------------------------------------------------------

// The canvas as raw RGB bytes.
async function screen(page) {
    const base64 = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const rgb = new Uint8Array(d.length / 4 * 3);
        for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {
            rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2];
        }
        let s = '';
        for (let i = 0; i < rgb.length; i += 0x8000)
            s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
        return btoa(s);
    });
    return Buffer.from(base64, 'base64');
}

// The intro's blue gradient at the top, which the noise bands never keep for long.
async function inIntro(page) {
    const s = await screen(page);
    const at = (W + 400) * 3;  // x 400, y 1
    return s[at] < 16 && s[at + 1] < 16 && s[at + 2] > 128;
}

// The reader: no gradient, and a still corner where the closing noise changes every pass.
async function inReader(page) {
    if (await inIntro(page)) return false;
    const corner = async () => crop(await screen(page), { x: 0, y: 0, w: 40, h: 40 });
    const a = await corner();
    await sleep(300);
    return a.equals(await corner()) && !(await inIntro(page));
}

async function until(what, test, tenths = 150) {
    for (let n = 0; n < tenths; n++) {
        if (await test()) return;
        await sleep(100);
    }
    throw new Error('timed out waiting for ' + what);
}

async function press(page, key) {
    await page.keyboard.down(key);
    await sleep(200);
    await page.keyboard.up(key);
    await sleep(300);
}

async function click(page, x, y) {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await sleep(150);
    await page.mouse.up();
    await page.mouse.move(PARK.x, PARK.y);
}

// Waits until the screen's text window equals the expected one outside the flowing rows.
async function expectText(page, label, expected, flowing) {
    const want = crop(expected, TEXT);
    let rows = [];
    for (let n = 0; n < 60; n++) {
        rows = [...differingRows(crop(await screen(page), TEXT), want, TEXT.w)]
            .filter(r => !flowing.has(r));
        if (rows.length === 0) return;
        await sleep(100);
    }
    throw new Error(`${label}: the text window differs in rows ${rows.slice(0, 8).join(' ')}`);
}

// What the page hands to Web Audio, per sound device in the order they opened: the frames and an
// FNV-1a hash of their 16-bit little-endian bytes as the device plays them (one channel for mono).
function soundTap() {
    window.quillmarkSounds = {};
    window.quillmarkSoundTap = (node, left, right, channels, frames) => {
        const s = window.quillmarkSounds[node] || (window.quillmarkSounds[node] = { frames: 0, hash: 0x811c9dc5 });
        let h = s.hash;
        const byte = b => { h = Math.imul(h ^ b, 0x01000193) >>> 0; };
        for (let i = 0; i < frames; i++) {
            for (let c = 0; c < channels; c++) {
                const v = Math.round((c ? right : left)[i] * 32768) & 0xffff;
                byte(v & 0xff);
                byte(v >> 8);
            }
        }
        s.hash = h;
        s.frames += frames;
    };
}

async function sounds(page) { return page.evaluate(() => JSON.parse(JSON.stringify(window.quillmarkSounds))); }

// The device opened after `known`, once it has played at least `frames` frames; its hash must
// be the reference's over the same frames.
async function expectSound(page, label, known, reference, frameBytes, frames) {
    let heard = null;
    await until(label + ' to play', async () => {
        const all = await sounds(page);
        const newer = Object.keys(all).map(Number).filter(n => n > known).sort((a, b) => a - b);
        heard = newer.length ? all[newer[0]] : null;
        return heard && heard.frames >= frames;
    }, 400);
    const bytes = heard.frames * frameBytes;
    assert(bytes <= reference.length, `${label}: the reference is shorter than what played`);
    assert.strictEqual(heard.hash, fnv(reference.subarray(0, bytes)),
                       `${label}: the ${heard.frames} frames played differ from quilltool's`);
    console.log(`${label}: ${heard.frames} frames equal quilltool's`);
}

async function newestSound(page) {
    const numbers = Object.keys(await sounds(page)).map(Number);
    return numbers.length ? Math.max(...numbers) : 0;
}

// ---- The walk ------------------------------------------------------------------------------------

async function walk(browser, origin) {
    tool('frame', 'intro', '--time', '0', '--out', path.join(work, 'intro.png'));
    tool('tune', '5', '--seconds', '20', '--out', path.join(work, 'tune5.wav'));
    tool('song', '1', '--seconds', '60', '--out', path.join(work, 'song1.wav'));
    const intro = pngRgb(path.join(work, 'intro.png'));
    const tune5 = wavData(path.join(work, 'tune5.wav'));
    const song1 = wavData(path.join(work, 'song1.wav'));

    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.evaluateOnNewDocument(soundTap);
    await page.goto(origin + '/index.html');
    await until('the start screen', () => page.evaluate(() => quillmarkPage.state === 'ready'));
    assert.strictEqual(await page.title(), 'QUILLMARK issue 17');
    await page.mouse.click(PARK.x, PARK.y);
    await until('the intro', async () => await inIntro(page) && inIntro(page));

    // The top band (rows 0..56: the gradient and the dark rows above the first bars and title
    // line), leaving out stars: the only grey points there.
    const shown = await screen(page);
    const star = (p, i) => p[i] > 0 && p[i] === p[i + 2] && p[i + 1] - p[i] >= 0 && p[i + 1] - p[i] < 8;
    let mismatches = 0;
    for (let i = 0; i < W * 57 * 3; i += 3)
        if ((shown[i] !== intro[i] || shown[i + 1] !== intro[i + 1] || shown[i + 2] !== intro[i + 2]) &&
            !star(shown, i) && !star(intro, i))
            mismatches++;
    assert.strictEqual(mismatches, 0, 'the intro\'s top band differs from quilltool\'s');
    assert(await newestSound(page) > 0, 'the intro plays no sound');

    // F9 first, so that F5 changes the tune whichever one the intro chose.
    await press(page, 'F9');
    const beforeF5 = await newestSound(page);
    await press(page, 'F5');
    await expectSound(page, 'tune 5 after F5', beforeF5, tune5, 2, 44100 * 5);

    const beforeReader = await newestSound(page);
    await press(page, 'Escape');
    await until('the reader', () => inReader(page));

    // A menu click: the charts menu's switch, then its first row, page 1.
    const toPage1 = new Script().frame(PARK.x, PARK.y, 0, '*3').click(RIGHT_X, SWITCH_Y).click(LEFT_X, rowY(1));
    const page1 = toPage1.render('page1');
    const page1Flowing = flowingRows(page1, toPage1.render('page1-later', 25));
    await click(page, RIGHT_X, SWITCH_Y);
    await sleep(300);
    await click(page, LEFT_X, rowY(1));
    await expectText(page, 'a click on the charts menu\'s first row', page1, page1Flowing);

    // F2: the second skin, its background beside the text window too.
    const spotFirst = crop(await screen(page), SKIN_SPOT);
    const withF2 = toPage1.key('F2');
    const skin2 = withF2.render('skin2');
    await press(page, 'F2');
    await expectText(page, 'F2', skin2, flowingRows(skin2, withF2.render('skin2-later', 25)));
    const spot = crop(await screen(page), SKIN_SPOT);
    assert(spot.equals(crop(skin2, SKIN_SPOT)), 'F2: the background is not the second skin\'s');
    assert(!spot.equals(spotFirst), 'F2 left the background alone');
    await press(page, 'F1');

    // Page 4 scrolls by the wheel and by a drag on the scroll bar (skin 1's zone x 775..791).
    const toPage4 = new Script().frame(PARK.x, PARK.y, 0, '*3').click(RIGHT_X, SWITCH_Y).click(LEFT_X, rowY(4));
    const page4 = toPage4.render('page4');
    const page4Flowing = flowingRows(page4, toPage4.render('page4-later', 25));
    await click(page, LEFT_X, rowY(4));
    await expectText(page, 'page 4', page4, page4Flowing);
    for (let n = 0; n < 3; n++) {
        await page.mouse.wheel({ deltaY: 100 });
        await sleep(150);
        toPage4.wheelDown();
    }
    const wheeled = toPage4.render('page4-wheel');
    assert(!crop(wheeled, TEXT).equals(crop(page4, TEXT)), 'quilltool\'s wheel did not scroll page 4');
    await expectText(page, 'three wheel notches on page 4', wheeled, page4Flowing);
    await page.mouse.move(783, 380);
    await page.mouse.down();
    await sleep(150);
    await page.mouse.move(783, 330);
    await sleep(150);
    await page.mouse.up();
    await page.mouse.move(PARK.x, PARK.y);
    toPage4.frame(783, 380, 0).frame(783, 380, 1, '*3').frame(783, 330, 1, '*3').frame(783, 330, 0)
        .frame(PARK.x, PARK.y, 0, '*3');
    const dragged = toPage4.render('page4-drag');
    assert(!crop(dragged, TEXT).equals(crop(wheeled, TEXT)), 'quilltool\'s drag did not scroll page 4');
    await expectText(page, 'a drag on the scroll bar of page 4', dragged, page4Flowing);

    // Song 1 has played all along since the reader opened.
    await expectSound(page, 'song 1 in the reader', beforeReader, song1, 4, 44100 * 10);

    // QUIT (skin 1's rectangle 35,40,88,19) ends the program, and the page says so.
    await click(page, 79, 50);
    await until('the closing text', () => page.evaluate(() => quillmarkPage.state === 'closed'));
    const closing = await page.evaluate(() => document.getElementById('message').textContent);
    assert.strictEqual(closing, 'The issue is closed.');
    assert(await page.evaluate(() => !document.getElementById('again').hidden), 'no offer to open it again');
    assert.deepStrictEqual(errors, []);
    await page.close();
}

// The program is held back half a second after the page starts it, as on a slow machine, and the
// time of the first key press and of the first frame shown are noted.
function slowStart() {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) =>
        new Promise(resolve => setTimeout(resolve, 500)).then(() => instantiate.apply(WebAssembly, args));
    window.quillmarkTimes = { key: null, frame: null };
    addEventListener('keydown', () => { quillmarkTimes.key ??= performance.now(); }, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        quillmarkTimes.frame ??= performance.now();
        return put.apply(this, args);
    };
}

function playedEquals(heard, reference, frameBytes) {
    return heard.frames * frameBytes <= reference.length &&
        heard.hash === fnv(reference.subarray(0, heard.frames * frameBytes));
}

// F<tune> pressed right after the click that opens the issue, before the program shows its first
// frame and held: the intro counts it once, switching from the tune it chose to that tune, from its
// start. Returns false, having checked nothing, when the intro happened to choose that tune itself.
async function earlyKeyOnce(browser, origin, tune, reference) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.evaluateOnNewDocument(soundTap);
    await page.evaluateOnNewDocument(slowStart);
    await page.goto(origin + '/index.html');
    await until('the start screen', () => page.evaluate(() => quillmarkPage.state === 'ready'));
    await page.mouse.click(PARK.x, PARK.y);
    await page.keyboard.down('F' + tune);
    // The intro opens a sound device for the tune it chose, and another for each switch; the first
    // may be switched away before it has played anything.
    const enough = 44100;
    let all = {};
    const newest = () => Math.max(0, ...Object.keys(all).map(Number));
    await until('the intro\'s sound', async () => {
        all = await sounds(page);
        return newest() > 0 && all[newest()].frames >= enough;
    });
    const times = await page.evaluate(() => quillmarkTimes);
    assert(times.frame !== null && times.key < times.frame,
           `F${tune} came after the first frame: the test pressed it too late`);
    if (newest() === 1) {
        if (playedEquals(all[1], reference, 2)) {
            await page.keyboard.up('F' + tune);
            await page.close();
            return false;
        }
        await until(`tune ${tune} after F${tune} pressed while the program started`, async () => {
            all = await sounds(page);
            return all[2] && all[2].frames >= enough;
        }, 50);
    }
    await page.keyboard.up('F' + tune);
    await sleep(500);
    all = await sounds(page);
    assert.strictEqual(newest(), 2, `F${tune} switched the tune ${newest() - 1} times, not once`);
    assert(playedEquals(all[2], reference, 2),
           `the tune after F${tune} differs from quilltool's tune ${tune}`);
    console.log(`F${tune} pressed while the program started: tune ${tune} once, ${all[2].frames} ` +
                'frames equal quilltool\'s');
    assert.deepStrictEqual(errors, []);
    await page.close();
    return true;
}

async function earlyKey(browser, origin) {
    for (const tune of [7, 8, 9]) {
        tool('tune', String(tune), '--seconds', '5', '--out', path.join(work, `early${tune}.wav`));
        if (await earlyKeyOnce(browser, origin, tune, wavData(path.join(work, `early${tune}.wav`))))
            return;
    }
    throw new Error('the intro chose the pressed key\'s tune itself three times running');
}

// A page whose program cannot be fetched says so in one sentence.
async function failedLoad(browser, origin) {
    const page = await browser.newPage();
    await page.setRequestInterception(true);
    page.on('request', r => (r.url().endsWith('.wasm') ? r.abort() : r.continue()));
    await page.goto(origin + '/index.html');
    await until('the failure', () => page.evaluate(() => quillmarkPage.state === 'failed'));
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    assert.match(text, /^The issue could not be loaded: [^.]*\.$/);
    await page.close();
}

(async () => {
    const server = await serve(site);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium', headless: true,
        args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--window-size=800,600'],
    });
    try {
        await walk(browser, origin);
        await earlyKey(browser, origin);
        await failedLoad(browser, origin);
    } finally {
        await browser.close();
        server.close();
        if (!process.env.KEEP_SHOTS) fs.rmSync(work, { recursive: true, force: true });
    }
    console.log('ok');
})().catch(e => {
    console.error('FAIL: ' + e.message);
    process.exit(1);
});
