// Runs the speed program in the system's headless browser, as the test of the page does (a plain
// static server on 127.0.0.1, puppeteer-core), and prints its JSON line.
// Usage: node browser.js FOLDER  (FOLDER holds speed.html, speed_page.js and .wasm, and song.xm)
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(__dirname, '../../tests/web/serve'));

(async () => {
    const server = await serve(process.argv[2]);
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
    });
    try {
        const page = await browser.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}/speed.html`);
        await page.waitForFunction(() => window.speed.state !== 'loading', { timeout: 300000 });
        const speed = await page.evaluate(() => window.speed);
        if (speed.state !== 'done' || !(speed.result.song_x_realtime > 0))
            throw new Error('the speed program failed: ' + speed.errors.join('; '));
        console.log(JSON.stringify(speed.result));
    } finally {
        await browser.close();
        server.close();
    }
})().catch(e => {
    console.error('browser.js: ' + e.message);
    process.exit(1);
});
