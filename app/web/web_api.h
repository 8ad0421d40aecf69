// The web edition's interface: the functions a page calls on the WebAssembly module (as
// Module._quarnel_start(...) or through ccall/cwrap) to start, play, steer and read a sequence.
// The module draws on the canvas given as `canvas` when the module is made; without one (under
// Node) it runs every frame with drawing off. Strings returned point into the module's memory and
// stay valid until the next call of the same function (read them with UTF8ToString).
//
// Frames are counted as quarnel-sim counts them: frame 1 is the first frame after the set-up.
// One call of quarnel_frame is one frame of the program's event loop; the page keeps the pace.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Starts `sequence` (1 to 12) as the program starts it (start values, set-up, capture off, no
// sleep), with nothing drawn yet; the pause is off. Returns the sequence's number of steps (the
// last step's number), or 0 for a number without a sequence, which is then not started.
int quarnel_start(int sequence);

// The drawing buffer's size in pixels: the viewport, the projection and its aspect follow it as the
// program's follow its window. The frame drawn last is drawn again at the new size.
void quarnel_resize(int width, int height);

// Advances the scene by exactly one frame and draws it, as the program's event loop does once.
// While held (quarnel_set_paused), the scene does not advance: the frame held is drawn again only
// when a key, a drag, the wheel or a resize has changed what it shows. Returns 1 when the sequence
// has ended (nothing more is drawn; the last picture stays), 0 otherwise.
int quarnel_frame(void);

// A key pressed on the canvas, as a DOM KeyboardEvent.key value, with the program's effect:
// "ArrowLeft" "ArrowRight" "ArrowUp" "ArrowDown" "PageUp" "PageDown" "+" "-" "u" "d" "l" "r"
// (upper case as lower, as the program reads keys without modifiers; "+" however it was typed)
// move and turn the camera with the program's steps (the other way, and "+" "-" ten times as far,
// in the orthographic sequences) and print its line; " " toggles the scene's own pause (the step
// clock and the camera glide stop, the charges go on) and prints "Paused" or "Playing"; "c"
// toggles the captions flag of quarnel_status_json; "n" "b" "Home" jump as quarnel_next_step,
// quarnel_previous_step and quarnel_restart and print the state line there. Any other key does
// nothing (the page itself handles F1, full screen, and F2, the picture download). Returns 1 when
// the key did something.
int quarnel_key(const char* key);

// A drag of the pointer by (dx, dy) drawing-buffer pixels, right and down positive, scaled as the
// desktop's mouse is (a drag across the whole width is 720 key presses): quarnel_turn turns the
// camera as the right and down arrows do (the desktop's left button), quarnel_move moves it as r
// and d do (its right button; a two-finger drag). The wheel or a pinch: `steps` notches, each 10
// presses of "+" (positive, nearer) or "-", fractions allowed. Each prints the camera's line.
void quarnel_turn(float dx, float dy);
void quarnel_move(float dx, float dy);
void quarnel_zoom(float steps);

// Jumps, as the program's N, B and Home keys jump (sequences/jump.h): the sequence run again from
// its start with drawing off, the scene's pause kept, camera moves given up; the frame jumped to is
// drawn at once, so the picture and the state equal those of the run played through.
// quarnel_jump_to_step: to the first frame of step `step`. quarnel_next_step: to the next step's
// first frame; on the last step, to the sequence's end (done, nothing drawn). quarnel_previous_step:
// to this step's first frame, or the step before's when the current one began less than two
// seconds (60 unpaused frames) ago, or after the sequence's end to its last step's first frame.
// Each returns the frame landed on, or -1 (nothing changed) when there is no such step.
int quarnel_jump_to_step(int step);
int quarnel_next_step(void);
int quarnel_previous_step(void);
// The sequence started again from its set-up, its first frame drawn (the hold and the pause kept).
void quarnel_restart(void);

// Holds the frame (1) or lets it advance again (0): the page's play/pause.
void quarnel_set_paused(int paused);

// {"sequence":N,"step":K,"steps":S,"frame":F,"paused":0|1,"done":0|1,"captions":0|1,
//  "drawing":0|1}: the sequence, its current step and number of steps, the frames run since the
// set-up, the hold, the sequence's end, whether captions are asked for (the "c" key), and whether
// frames are drawn (a canvas was given and WebGL2 draws the scene on it).
const char* quarnel_status_json(void);

// The running sequence's words and steps in `language` ("en"; a null or empty one: "en"):
// {"sequence":N,"language":"en","title":..,"about":..,"frames":LAST,"fps":30,
//  "steps":[{"step":K,"first":F,"last":L,"title":..,"caption":..,"shares":0|1,
//            "cues":[{"first":F,"last":L,"lines":[..]}]}]}
// frames numbered as in the status; cues timed at 30 frames a second, as the videos' are. A step
// that shares (1) has no caption of its own: `caption` is that of the nearest step before it with
// one, whose cues run on through it. When the
// words cannot be read: {"sequence":N,"error":"why", ...} with the steps and without words.
const char* quarnel_timeline_json(const char* language);

// The scene's state line exactly as quarnel-sim --state-at prints it for the current frame,
// without its line end ("state {...}").
const char* quarnel_state_line(void);

// For the figures of the benchmark: the WebGL calls the last frame drawn made (0 without WebGL).
int quarnel_webgl_calls(void);

#ifdef __cplusplus
}
#endif
