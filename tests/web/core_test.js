// The web edition's core under Node, with drawing off, against quarnel-sim: for every sequence the
// step timeline and the state lines at chosen frames, played frame by frame and reached by jumps;
// the words' JSON against the simulator's captions; the keys' camera steps.
// Usage: node core_test.js QUARNEL_WEB_JS QUARNEL_SIM
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');

const path = require('path');
const [webScript, simulator] = process.argv.slice(2).map((name) => path.resolve(name));
// Exit status 77: skipped (ctest's SKIP_RETURN_CODE), when the web build was not made here.
if (!fs.existsSync(webScript)) {
    console.log(`no web build at ${webScript} (script/build-web makes it)`);
    process.exit(process.env.CI === 'true' ? 1 : 77);
}

function sim(args) {
    return childProcess.execFileSync(simulator, args, {encoding: 'utf8', maxBuffer: 1 << 28});
}

// quarnel-sim's timeline of a sequence, and its state lines at the frames asked, by frame.
function simulatorRun(sequence, frames) {
    const args = [String(sequence), '--timeline'];
    for (const frame of frames) {
        args.push('--state-at', String(frame));
    }
    const steps = [], states = new Map();
    for (const line of sim(args).split('\n')) {
        const step = /^step (\d+) (\d+) (\d+)$/.exec(line);
        if (step) {
            steps.push({step: +step[1], first: +step[2], last: +step[3]});
        } else if (line.startsWith('state ')) {
            states.set(JSON.parse(line.slice(6)).frame, line);
        }
    }
    return {steps, states};
}

const failures = [];
function check(name, test) {
    try {
        test();
    } catch (error) {
        failures.push(`${name}: ${error.message}`);
    }
}

require(webScript)({print: () => {}, printErr: (text) => console.log(text)}).then((module) => {
    const status = () => JSON.parse(module.UTF8ToString(module._quarnel_status_json()));
    const stateLine = () => module.UTF8ToString(module._quarnel_state_line());
    const timeline = (language) =>
        JSON.parse(module.UTF8ToString(module.ccall('quarnel_timeline_json', 'number', ['string'], [language])));
    const key = (name) => module.ccall('quarnel_key', 'number', ['string'], [name]);

    for (let sequence = 1; sequence <= 12; sequence++) {
        const whole = simulatorRun(sequence, []);
        const last = whole.steps[whole.steps.length - 1];
        // The first frame, a frame inside the run, the first frame of its middle step, the last.
        const middle = whole.steps[Math.floor(whole.steps.length / 2)];
        const chosen = [1, Math.floor(last.last / 3), middle.first, last.last];
        const expected = simulatorRun(sequence, chosen);

        check(`sequence ${sequence}: steps and timeline`, () => {
            assert.strictEqual(module._quarnel_start(sequence), last.step);
            assert.strictEqual(status().drawing, 0, 'no canvas, nothing drawn');
            const words = timeline('en');
            assert.deepStrictEqual(words.steps.map(({step, first, last}) => ({step, first, last})), expected.steps);
            assert.strictEqual(words.frames, last.last);
            assert.ok(words.title.length > 0 && words.about.length > 0, 'the sequence has its words');
        });

        check(`sequence ${sequence}: state lines played through`, () => {
            module._quarnel_start(sequence);
            let ended = 0;
            for (let frame = 1; frame <= last.last; frame++) {
                ended = module._quarnel_frame();
                if (expected.states.has(frame)) {
                    assert.strictEqual(stateLine(), expected.states.get(frame), `frame ${frame}`);
                }
                assert.strictEqual(ended, frame === last.last ? 1 : 0, `the end at frame ${frame}`);
            }
            assert.deepStrictEqual(status().done, 1);
        });

        check(`sequence ${sequence}: a jump to the middle step lands on its first frame`, () => {
            module._quarnel_start(sequence);
            assert.strictEqual(module._quarnel_jump_to_step(middle.step), middle.first);
            assert.strictEqual(status().step, middle.step);
            assert.strictEqual(stateLine(), expected.states.get(middle.first));
        });
    }

    check('next step, back and restart follow the timeline', () => {
        const {steps} = simulatorRun(5, []);
        const firsts = steps.map((step) => step.first);
        const expected = simulatorRun(5, firsts).states;
        module._quarnel_start(5);
        module._quarnel_frame();
        for (let i = 1; i < 4; i++) {
            assert.strictEqual(module._quarnel_next_step(), steps[i].first);
            assert.strictEqual(stateLine(), expected.get(steps[i].first));
        }
        // Just after a step's start, back goes to the step before; later, to the step's own start.
        assert.strictEqual(module._quarnel_previous_step(), steps[2].first);
        for (let i = 0; i < 70; i++) {
            module._quarnel_frame();
        }
        assert.strictEqual(module._quarnel_previous_step(), steps[2].first);
        // From the end, back goes to the last step's start.
        while (module._quarnel_next_step() >= 0 && status().done === 0) {
        }
        assert.strictEqual(status().done, 1);
        const lastStep = steps[steps.length - 1];
        assert.strictEqual(module._quarnel_previous_step(), lastStep.first);
        assert.strictEqual(status().step, lastStep.step);
        module._quarnel_restart();
        assert.deepStrictEqual([status().frame, stateLine()], [1, expected.get(1)]);
        assert.strictEqual(module._quarnel_jump_to_step(999), -1);
    });

    check('after the end, restart, Home and B start again or go back; N has nowhere to go', () => {
        const {steps} = simulatorRun(8, []);
        const lastStep = steps[steps.length - 1];
        const expected = simulatorRun(8, [1, lastStep.first]).states;
        const playToTheEnd = () => {
            while (module._quarnel_frame() === 0) {
            }
            assert.strictEqual(status().done, 1);
        };
        const cases = [
            ['restart', () => module._quarnel_restart(), 1],
            ['Home', () => assert.strictEqual(key('Home'), 1), 1],
            ['B', () => assert.strictEqual(key('b'), 1), lastStep.first],
            ['previous step', () => assert.strictEqual(module._quarnel_previous_step(), lastStep.first), lastStep.first],
        ];
        module._quarnel_start(8);
        for (const [name, action, frame] of cases) {
            playToTheEnd();
            action();
            assert.deepStrictEqual([status().done, status().frame, stateLine()], [0, frame, expected.get(frame)], name);
            assert.strictEqual(module._quarnel_frame(), 0, `${name}: it plays on`);
        }
        playToTheEnd();
        assert.strictEqual(module._quarnel_next_step(), -1);
        assert.strictEqual(status().done, 1);
    });

    check('the held frame does not advance; the scene pause stops the clock only', () => {
        module._quarnel_start(8);
        for (let i = 0; i < 40; i++) {
            module._quarnel_frame();
        }
        module._quarnel_set_paused(1);
        const held = stateLine();
        // 720 presses across the width, as the desktop's mouse: 10 pixels of 720, 10 presses.
        module._quarnel_resize(720, 405);
        module._quarnel_turn(10, 0);
        module._quarnel_frame();
        module._quarnel_frame();
        assert.strictEqual(status().frame, 40);
        assert.strictEqual(status().paused, 1);
        const turned = JSON.parse(stateLine().slice(6));
        assert.strictEqual(turned.rotY, JSON.parse(held.slice(6)).rotY + 2.5);
        module._quarnel_set_paused(0);
        key(' ');
        module._quarnel_frame();
        const paused = JSON.parse(stateLine().slice(6));
        assert.strictEqual(paused.animationFrames, JSON.parse(held.slice(6)).animationFrames);
    });

    check('camera keys take the program steps, the other way in the orthographic sequences', () => {
        // Sequence 8 uses the ordinary projection, sequence 4 the combined one.
        const cases = [
            [8, '+', 'translateZ', 0.05], [8, '-', 'translateZ', -0.05], [8, 'U', 'translateY', 0.01],
            [8, 'l', 'translateX', -0.01], [8, 'ArrowRight', 'rotY', 0.25], [8, 'ArrowUp', 'rotX', -0.25],
            [8, 'PageUp', 'rotZ', 0.25], [4, '+', 'translateZ', -0.5], [4, 'ArrowRight', 'rotY', -0.25],
            [4, 'PageDown', 'rotZ', 0.25],
        ];
        for (const [sequence, name, value, step] of cases) {
            module._quarnel_start(sequence);
            const before = JSON.parse(stateLine().slice(6))[value];
            assert.strictEqual(key(name), 1, name);
            const after = JSON.parse(stateLine().slice(6))[value];
            assert.strictEqual(Math.fround(after), Math.fround(Math.fround(before) + Math.fround(step)), name);
        }
        assert.strictEqual(key('x'), 0);
        assert.strictEqual(key('F5'), 0);
        module._quarnel_start(8);
        const before = JSON.parse(stateLine().slice(6)).translateZ;
        module._quarnel_zoom(1);
        assert.strictEqual(Math.fround(JSON.parse(stateLine().slice(6)).translateZ),
                           Math.fround(Math.fround(before) + Math.fround(Math.fround(0.05) * 10)),
                           'a wheel notch is ten presses of plus');
        const captions = status().captions;
        key('c');
        assert.strictEqual(status().captions, 1 - captions);
    });

    check('the cues are those of quarnel-sim --captions', () => {
        module._quarnel_start(8);
        const words = timeline('');
        const vtt = sim(['8', '--captions']);
        const lines = words.steps.flatMap((step) => step.cues.flatMap((cue) => cue.lines));
        for (const line of lines) {
            assert.ok(vtt.includes(line), line);
        }
        const cueCount = (vtt.match(/-->/g) || []).length;
        assert.strictEqual(words.steps.reduce((n, step) => n + step.cues.length, 0), cueCount);
        // A step that shares the caption before it has no cues of its own: the run's are the
        // first step's, read once.
        module._quarnel_start(1);
        const steps = timeline('en').steps;
        const sharing = steps.filter((step) => step.shares === 1);
        assert.ok(sharing.length > 0, 'sequence 1 has steps that share a caption');
        for (const step of sharing) {
            const owner = steps.slice(0, steps.indexOf(step)).reverse().find((before) => before.shares === 0);
            assert.deepStrictEqual([step.cues, step.caption], [[], owner.caption], `step ${step.step}`);
        }
        assert.ok(timeline('../Data/words/en').error, 'a path is no language');
        assert.ok(timeline('xx').error, 'a language without a catalogue');
    });

    if (failures.length > 0) {
        console.log(failures.join('\n'));
        process.exit(1);
    }
    console.log('web core: all cases passed');
});
