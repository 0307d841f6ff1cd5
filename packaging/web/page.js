// The page around the game: the emscripten Module (canvas, console, the player's files kept in
// the browser's IndexedDB), the canvas's whole-number fit, sound after the first input, keys
// kept from the page, and the notices the page shows instead of the canvas (the game ended, a
// fatal report, the game's files missing).
'use strict';

var gumshadePage = (function () {
    var CANVAS_WIDTH = 480;
    var CANVAS_HEIGHT = 272;
    // Where the game keeps the player's files in a page ($HOME/.config/gumshade, HOME being
    // emscripten's /home/web_user): this folder alone is kept in IndexedDB.
    var PLAYER_FOLDER = '/home/web_user/.config/gumshade';

    var canvas = document.getElementById('canvas');
    var printed = [];
    var messageBox = '';
    var noticeShown = false;

    // -----------------------------------------------------------------------------------------
    // Notices
    // -----------------------------------------------------------------------------------------

    // The page's own words replace the canvas; a click anywhere starts the page again.
    function showNotice(title, text, action) {
        if (noticeShown) return;
        noticeShown = true;
        document.getElementById('stage').hidden = true;
        document.getElementById('notice-title').textContent = title;
        document.getElementById('notice-text').textContent = text;
        document.getElementById('notice-action').textContent = action;
        var notice = document.getElementById('notice');
        notice.hidden = false;
        notice.addEventListener('click', function (event) {
            event.preventDefault();
            location.reload();
        });
    }

    // The game's report: the lines from its first "Error" on, or the text of its message box.
    function report() {
        if (messageBox) return messageBox;
        for (var i = 0; i < printed.length; ++i)
            if (printed[i].indexOf('Error') === 0) return printed.slice(i).join('\n');
        return printed.slice(-4).join('\n');
    }

    function showFatal(detail) {
        var text = report();
        if (detail && text.indexOf(detail) < 0) text = text ? text + '\n' + detail : detail;
        showNotice('Gumshade stopped with an error.', text, 'Click to start again.');
    }

    function showMissing(file, why) {
        showNotice('The game\'s files could not be fetched.', file + ': ' + why,
                   'Click to try again.');
    }

    // -----------------------------------------------------------------------------------------
    // The canvas's size
    // -----------------------------------------------------------------------------------------

    // The game sizes its window (the canvas's pixels) by its window-scale setting; the page
    // shows it at that scale where the browser window has room, else at the largest whole scale
    // that fits, centred on black. In fullscreen the window is the screen's size and is shown
    // as it is.
    function fit() {
        // Whole scales are counted in the screen's own pixels: on a screen of 1.25 or 2 device
        // pixels per CSS pixel the canvas's pixels stay square and even.
        var ratio = window.devicePixelRatio || 1;
        var roomWidth = window.innerWidth * ratio, roomHeight = window.innerHeight * ratio;
        var room = Math.max(1, Math.min(Math.floor(roomWidth / CANVAS_WIDTH),
                                        Math.floor(roomHeight / CANVAS_HEIGHT)));
        var width, height;
        if (canvas.width % CANVAS_WIDTH === 0 && canvas.height % CANVAS_HEIGHT === 0) {
            // The window's size is in CSS pixels, as a desktop's window is in points.
            var chosen = Math.max(1, Math.floor(canvas.width / CANVAS_WIDTH * ratio));
            var scale = Math.min(chosen, room);
            width = CANVAS_WIDTH * scale;
            height = CANVAS_HEIGHT * scale;
        } else {
            var shrink = Math.min(1, roomWidth / canvas.width, roomHeight / canvas.height);
            width = Math.floor(canvas.width * shrink);
            height = Math.floor(canvas.height * shrink);
        }
        canvas.style.width = width / ratio + 'px';
        canvas.style.height = height / ratio + 'px';
    }
    window.addEventListener('resize', fit);

    // -----------------------------------------------------------------------------------------
    // Fullscreen
    // -----------------------------------------------------------------------------------------

    var stage = document.getElementById('stage');
    var gameFullscreen = false;

    // The game asks for fullscreen (the settings, F11, Alt+Enter): the browser grants it only
    // just after a click or key; 0 tells the game it was refused.
    function enterFullscreen() {
        var active = !navigator.userActivation || navigator.userActivation.isActive;
        if (!document.fullscreenEnabled || !active) return 0;
        gameFullscreen = true;
        stage.requestFullscreen().catch(function () { leftByBrowser(); });
        return 1;
    }

    function leaveFullscreen() {
        gameFullscreen = false;
        if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    }

    // The browser left fullscreen by itself (Escape, or it refused after all): the game is
    // told as if the player had pressed F11, so its window and its settings follow.
    function leftByBrowser() {
        if (!gameFullscreen) return;
        gameFullscreen = false;
        ['keydown', 'keyup'].forEach(function (type, i) {
            setTimeout(function () {
                var event = new KeyboardEvent(type, {key: 'F11', code: 'F11', bubbles: true});
                Object.defineProperty(event, 'keyCode', {get: function () { return 122; }});
                Object.defineProperty(event, 'which', {get: function () { return 122; }});
                window.dispatchEvent(event);
            }, i * 150);
        });
    }

    document.addEventListener('fullscreenchange', function () {
        fit();
        if (!document.fullscreenElement) leftByBrowser();
    });
    new MutationObserver(fit).observe(canvas, {attributes: true,
                                               attributeFilter: ['width', 'height']});
    fit();

    // -----------------------------------------------------------------------------------------
    // Input the page must not take, and sound
    // -----------------------------------------------------------------------------------------

    // Keys that would scroll the page, move the focus or open the browser's own fullscreen; the
    // game reads them all (SDL listens on the same window).
    var KEPT_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'Tab', 'PageUp',
                     'PageDown', 'Home', 'End', 'Backspace', 'F11', 'Enter'];
    window.addEventListener('keydown', function (event) {
        if (KEPT_KEYS.indexOf(event.key) >= 0) event.preventDefault();
    });
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('wheel', function (event) { event.preventDefault(); },
                            {passive: false});

    // A browser lets sound start only in answer to the player: SDL's audio context waits,
    // suspended, for the first click or key (emscripten resumes it then). Nothing is mixed
    // meanwhile, so the title's music starts from its beginning.

    // SDL shows a message box with alert(); the page shows it in its report instead of a box
    // that stops the page.
    window.alert = function (text) {
        messageBox = String(text);
    };

    // -----------------------------------------------------------------------------------------
    // The player's files
    // -----------------------------------------------------------------------------------------

    var syncing = false;
    var syncAgain = false;

    // The game calls this after each settings file it put in place (the whole file, renamed
    // over the old one): the folder is copied to IndexedDB, one copy at a time.
    function keepPlayerFiles(folder) {
        if (String(folder).replace(/\/$/, '') !== PLAYER_FOLDER) return;
        if (syncing) {
            syncAgain = true;
            return;
        }
        syncing = true;
        Module.FS.syncfs(false, function (error) {
            syncing = false;
            if (error) console.warn('Gumshade: the settings could not be kept in this browser');
            if (syncAgain) {
                syncAgain = false;
                keepPlayerFiles(PLAYER_FOLDER);
            }
        });
    }

    function mountPlayerFiles() {
        var FS = Module.FS;
        FS.mkdirTree(PLAYER_FOLDER);
        FS.mount(FS.filesystems.IDBFS, {}, PLAYER_FOLDER);
        Module.addRunDependency('player-files');
        FS.syncfs(true, function (error) {
            // Without the browser's storage (a private window may refuse it) the game still
            // plays; its settings then last as long as the page.
            if (error) Module.print('Settings are kept for this visit only: no browser storage');
            Module.removeRunDependency('player-files');
        });
    }

    // The packed assets come with the download: made read-only, they send the settings file to
    // the player's folder, as an installed copy does on a desktop.
    function closeAssets() {
        Module.FS.chmod('/assets', 365 /* 0555 */);
    }

    // -----------------------------------------------------------------------------------------
    // The Module emscripten's script reads
    // -----------------------------------------------------------------------------------------

    window.Module = {
        canvas: canvas,
        print: function (text) {
            printed.push(text);
            if (printed.length > 200) printed.shift();
            console.log(text);
        },
        printErr: function (text) {
            printed.push(text);
            if (printed.length > 200) printed.shift();
            console.warn(text);
        },
        preRun: [mountPlayerFiles],
        onRuntimeInitialized: closeAssets,
        keepPlayerFiles: keepPlayerFiles,
        enterFullscreen: enterFullscreen,
        leaveFullscreen: leaveFullscreen,
        // Called by the game after each frame it drew: when the first one came, and how many.
        frameShown: function () {
            if (!Module.frameCount) Module.firstFrameAt = performance.now();
            Module.frameCount = (Module.frameCount || 0) + 1;
        },
        // Exit 0 is Quit; anything else is a fatal report the game already printed.
        onExit: function (code) {
            if (code === 0)
                showNotice('Gumshade has ended.', '', 'Click to play again.');
            else
                showFatal('');
        },
        onAbort: function (what) {
            var text = what ? String(what) : '';
            // emscripten's words when the game itself (the wasm) cannot be fetched.
            if (/fetching of the wasm failed|failed to load wasm binary file/.test(text))
                showMissing('gumshade.wasm', text);
            else
                showFatal(text);
        },
    };

    window.addEventListener('error', function (event) {
        var message = event.message || '';
        var missing = /^(?:Uncaught )?Error: (.*) : (https?:\S*gumshade\.data)/.exec(message);
        if (missing) {
            showMissing('gumshade.data', missing[1] || 'not found');
            event.preventDefault();
            return;
        }
        if (message.indexOf('ExitStatus') >= 0 || message.indexOf('unwind') >= 0) return;
        showFatal(message);
    });

    return {
        scriptMissing: function (file) { showMissing(file, 'not found'); },
        notice: function () { return noticeShown; },
    };
})();
