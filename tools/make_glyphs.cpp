// make_glyphs: writes the 256 glyph bitmaps font_000.bmp .. font_255.bmp (Latin-1) into a folder
// (Data by default) from the bitmap font held in this file.
// Usage: make_glyphs [FOLDER]
//
// Each file is a 16x16, 24-bit uncompressed BMP, bottom row first: a black character on white.
// Rows of 16 * 3 = 48 bytes need no padding, so the program's reader takes them exactly. The
// outer rows and columns stay white in every glyph: glyph 255's corner pixels tint the whole
// scene, and white leaves its colours unchanged.
#include <cstdint> // Required for: uint8_t, uint32_t
#include <cstdio>  // Required for: fopen, fwrite, fprintf, snprintf
#include <cstring> // Required for: strlen
#include <string>  // Required for: file names
#include <vector>  // Required for: the file bytes

namespace {

// Draws a picture for each character code from 0 to 255 and writes it out as a bitmap file. main
// gives every code a blank Picture; drawCode chooses between a framed hexadecimal number, a
// drawing from the glyphs table and a base letter with a mark. All three go through drawRows,
// which checks the table rows as it sets their ink, so a mistyped table entry shows up as a failed
// run. bitmapFile then turns the ink into the bytes that main writes. The first failure ends the
// program, and files already written stay.
constexpr int pictureSize = 16;

// A glyph is drawn on a canvas 7 columns wide and 9 rows high: rows 0 to 6 hold capitals and
// ascenders (row 6 sits on the baseline), rows 7 and 8 descenders; lower-case letters span rows
// 2 to 6. '#' is ink, '.' paper; rows left out are blank.
constexpr int canvasWidth = 7;
// Also the length of Glyph::rows, so a drawing with more rows than this does not compile. Row 8
// lands in picture row 5 + 8 = 13, one above the last row that drawRows lets ink into.
constexpr int canvasHeight = 9;
// Where canvas row 0, column 0 lands in the picture (top-down). Rows 1 to 4 above it leave room
// for the accents of capitals.
constexpr int canvasTop = 5;
// Canvas columns 0 to 6 land in picture columns 4 to 10. Unlike the rows, nothing is drawn to the
// left or right of the canvas except by drawControlBox, which uses its own positions.
constexpr int canvasLeft = 4;

// One drawing of the glyphs table. The table is searched by code, so the order of its entries does
// not matter, but a second entry with the same code would never be reached.
struct Glyph {
    // The character code, which is also the file's number for 0 to 255. The dotless i is the
    // exception: at 0x131 it lies past main's last code and is reached only as the base of a
    // composed glyph.
    int code;
    // Top row first, each string exactly canvasWidth characters long. Rows missing from an
    // initialiser are null pointers, which drawRows skips; the space, written as {}, is nine of
    // them.
    const char* rows[canvasHeight];
};

// Unicode's dotless i, the base of ì í î ï; not a file of its own.
constexpr int dotlessI = 0x131;

// Printable ASCII, the Latin-1 signs and the letters that are not an accent over a base.
const Glyph glyphs[] = {
    {' ', {}},
    {'!', {"...#...", "...#...", "...#...", "...#...", "...#...", ".......", "...#..."}},
    {'"', {"..#.#..", "..#.#..", "..#.#.."}},
    {'#', {"..#.#..", "..#.#..", ".#####.", "..#.#..", ".#####.", "..#.#..", "..#.#.."}},
    {'$', {"...#...", "..####.", ".#.#...", "..###..", "...#.#.", ".####..", "...#..."}},
    {'%', {".##....", ".##..#.", "....#..", "...#...", "..#....", ".#..##.", "....##."}},
    {'&', {"..##...", ".#..#..", ".#.#...", "..#....", ".#.#.#.", ".#..#..", "..##.#."}},
    {'\'', {"...#...", "...#...", "..#...."}},
    {'(', {"....#..", "...#...", "..#....", "..#....", "..#....", "...#...", "....#.."}},
    {')', {"..#....", "...#...", "....#..", "....#..", "....#..", "...#...", "..#...."}},
    {'*', {".......", "...#...", ".#.#.#.", "..###..", ".#.#.#.", "...#...", "......."}},
    {'+', {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."}},
    {',', {".......", ".......", ".......", ".......", ".......", "...##..", "....#..", "...#..."}},
    {'-', {".......", ".......", ".......", ".#####."}},
    {'.', {".......", ".......", ".......", ".......", ".......", "..##...", "..##..."}},
    {'/', {".......", ".....#.", "....#..", "...#...", "..#....", ".#....."}},
    {'0', {"..###..", ".#...#.", ".#..##.", ".#.#.#.", ".##..#.", ".#...#.", "..###.."}},
    {'1', {"...#...", "..##...", "...#...", "...#...", "...#...", "...#...", "..###.."}},
    {'2', {"..###..", ".#...#.", ".....#.", "....#..", "...#...", "..#....", ".#####."}},
    {'3', {".#####.", "....#..", "...#...", "....#..", ".....#.", ".#...#.", "..###.."}},
    {'4', {"....#..", "...##..", "..#.#..", ".#..#..", ".#####.", "....#..", "....#.."}},
    {'5', {".#####.", ".#.....", ".####..", ".....#.", ".....#.", ".#...#.", "..###.."}},
    {'6', {"...##..", "..#....", ".#.....", ".####..", ".#...#.", ".#...#.", "..###.."}},
    {'7', {".#####.", ".....#.", "....#..", "...#...", "..#....", "..#....", "..#...."}},
    {'8', {"..###..", ".#...#.", ".#...#.", "..###..", ".#...#.", ".#...#.", "..###.."}},
    {'9', {"..###..", ".#...#.", ".#...#.", "..####.", ".....#.", "....#..", "..##..."}},
    {':', {".......", "..##...", "..##...", ".......", "..##...", "..##..."}},
    {';', {".......", "..##...", "..##...", ".......", "..##...", "...#...", "..#...."}},
    {'<', {"....#..", "...#...", "..#....", ".#.....", "..#....", "...#...", "....#.."}},
    {'=', {".......", ".......", ".#####.", ".......", ".#####."}},
    {'>', {".#.....", "..#....", "...#...", "....#..", "...#...", "..#....", ".#....."}},
    {'?', {"..###..", ".#...#.", ".....#.", "....#..", "...#...", ".......", "...#..."}},
    {'@', {"..###..", ".#...#.", ".....#.", "..##.#.", ".#.#.#.", ".#.#.#.", "..###.."}},
    {'A', {"..###..", ".#...#.", ".#...#.", ".#...#.", ".#####.", ".#...#.", ".#...#."}},
    {'B', {".####..", ".#...#.", ".#...#.", ".####..", ".#...#.", ".#...#.", ".####.."}},
    {'C', {"..###..", ".#...#.", ".#.....", ".#.....", ".#.....", ".#...#.", "..###.."}},
    {'D', {".###...", ".#..#..", ".#...#.", ".#...#.", ".#...#.", ".#..#..", ".###..."}},
    {'E', {".#####.", ".#.....", ".#.....", ".####..", ".#.....", ".#.....", ".#####."}},
    {'F', {".#####.", ".#.....", ".#.....", ".####..", ".#.....", ".#.....", ".#....."}},
    {'G', {"..###..", ".#...#.", ".#.....", ".#.###.", ".#...#.", ".#...#.", "..####."}},
    {'H', {".#...#.", ".#...#.", ".#...#.", ".#####.", ".#...#.", ".#...#.", ".#...#."}},
    {'I', {"..###..", "...#...", "...#...", "...#...", "...#...", "...#...", "..###.."}},
    {'J', {"...###.", "....#..", "....#..", "....#..", "....#..", ".#..#..", "..##..."}},
    {'K', {".#...#.", ".#..#..", ".#.#...", ".##....", ".#.#...", ".#..#..", ".#...#."}},
    {'L', {".#.....", ".#.....", ".#.....", ".#.....", ".#.....", ".#.....", ".#####."}},
    {'M', {".#...#.", ".##.##.", ".#.#.#.", ".#.#.#.", ".#...#.", ".#...#.", ".#...#."}},
    {'N', {".#...#.", ".#...#.", ".##..#.", ".#.#.#.", ".#..##.", ".#...#.", ".#...#."}},
    {'O', {"..###..", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", "..###.."}},
    {'P', {".####..", ".#...#.", ".#...#.", ".####..", ".#.....", ".#.....", ".#....."}},
    {'Q', {"..###..", ".#...#.", ".#...#.", ".#...#.", ".#.#.#.", ".#..#..", "..##.#."}},
    {'R', {".####..", ".#...#.", ".#...#.", ".####..", ".#.#...", ".#..#..", ".#...#."}},
    {'S', {"..####.", ".#.....", ".#.....", "..###..", ".....#.", ".....#.", ".####.."}},
    {'T', {".#####.", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..."}},
    {'U', {".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", "..###.."}},
    {'V', {".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", "..#.#..", "...#..."}},
    {'W', {".#...#.", ".#...#.", ".#...#.", ".#.#.#.", ".#.#.#.", ".#.#.#.", "..#.#.."}},
    {'X', {".#...#.", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", ".#...#."}},
    {'Y', {".#...#.", ".#...#.", ".#...#.", "..#.#..", "...#...", "...#...", "...#..."}},
    {'Z', {".#####.", ".....#.", "....#..", "...#...", "..#....", ".#.....", ".#####."}},
    {'[', {"..###..", "..#....", "..#....", "..#....", "..#....", "..#....", "..###.."}},
    {'\\', {".......", ".#.....", "..#....", "...#...", "....#..", ".....#."}},
    {']', {"..###..", "....#..", "....#..", "....#..", "....#..", "....#..", "..###.."}},
    {'^', {"...#...", "..#.#..", ".#...#."}},
    {'_', {".......", ".......", ".......", ".......", ".......", ".......", ".......", ".#####."}},
    {'`', {"..#....", "...#...", "....#.."}},
    {'a', {".......", ".......", "..###..", ".....#.", "..####.", ".#...#.", "..####."}},
    {'b', {".#.....", ".#.....", ".#.##..", ".##..#.", ".#...#.", ".#...#.", ".####.."}},
    {'c', {".......", ".......", "..###..", ".#.....", ".#.....", ".#...#.", "..###.."}},
    {'d', {".....#.", ".....#.", "..##.#.", ".#..##.", ".#...#.", ".#...#.", "..####."}},
    {'e', {".......", ".......", "..###..", ".#...#.", ".#####.", ".#.....", "..###.."}},
    {'f', {"...##..", "..#..#.", "..#....", ".###...", "..#....", "..#....", "..#...."}},
    {'g',
     {".......", ".......", "..####.", ".#...#.", ".#...#.", ".#...#.", "..####.", ".....#.", "..###.."}},
    {'h', {".#.....", ".#.....", ".#.##..", ".##..#.", ".#...#.", ".#...#.", ".#...#."}},
    {'i', {"...#...", ".......", "..##...", "...#...", "...#...", "...#...", "..###.."}},
    {'j',
     {"....#..", ".......", "...##..", "....#..", "....#..", "....#..", "....#..", ".#..#..", "..##..."}},
    {'k', {".#.....", ".#.....", ".#..#..", ".#.#...", ".##....", ".#.#...", ".#..#.."}},
    {'l', {"..##...", "...#...", "...#...", "...#...", "...#...", "...#...", "..###.."}},
    {'m', {".......", ".......", ".##.#..", ".#.#.#.", ".#.#.#.", ".#...#.", ".#...#."}},
    {'n', {".......", ".......", ".#.##..", ".##..#.", ".#...#.", ".#...#.", ".#...#."}},
    {'o', {".......", ".......", "..###..", ".#...#.", ".#...#.", ".#...#.", "..###.."}},
    {'p',
     {".......", ".......", ".####..", ".#...#.", ".#...#.", ".#...#.", ".####..", ".#.....", ".#....."}},
    {'q',
     {".......", ".......", "..####.", ".#...#.", ".#...#.", ".#...#.", "..####.", ".....#.", ".....#."}},
    {'r', {".......", ".......", ".#.##..", ".##..#.", ".#.....", ".#.....", ".#....."}},
    {'s', {".......", ".......", "..####.", ".#.....", "..###..", ".....#.", ".####.."}},
    {'t', {"..#....", "..#....", ".###...", "..#....", "..#....", "..#..#.", "...##.."}},
    {'u', {".......", ".......", ".#...#.", ".#...#.", ".#...#.", ".#..##.", "..##.#."}},
    {'v', {".......", ".......", ".#...#.", ".#...#.", ".#...#.", "..#.#..", "...#..."}},
    {'w', {".......", ".......", ".#...#.", ".#...#.", ".#.#.#.", ".#.#.#.", "..#.#.."}},
    {'x', {".......", ".......", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#."}},
    {'y',
     {".......", ".......", ".#...#.", ".#...#.", ".#...#.", ".#...#.", "..####.", ".....#.", "..###.."}},
    {'z', {".......", ".......", ".#####.", "....#..", "...#...", "..#....", ".#####."}},
    {'{', {"....#..", "...#...", "...#...", "..#....", "...#...", "...#...", "....#.."}},
    {'|', {"...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..."}},
    {'}', {"..#....", "...#...", "...#...", "....#..", "...#...", "...#...", "..#...."}},
    {'~', {".......", ".......", ".......", "..##.#.", ".#..#.."}},
    // No-break space: blank, like the space.
    {0xA0, {}},
    {0xA1,
     {".......", ".......", "...#...", ".......", "...#...", "...#...", "...#...", "...#...", "...#..."}},
    {0xA2, {".......", "...#...", "..####.", ".#.#...", ".#.#...", "..####.", "...#..."}},
    {0xA3, {"...##..", "..#..#.", "..#....", ".####..", "..#....", "..#....", ".#####."}},
    {0xA4, {".......", ".#...#.", "..###..", "..#.#..", "..###..", ".#...#."}},
    {0xA5, {".#...#.", ".#...#.", "..#.#..", ".#####.", "...#...", ".#####.", "...#..."}},
    {0xA6, {"...#...", "...#...", "...#...", ".......", "...#...", "...#...", "...#..."}},
    {0xA7, {"..###..", ".#.....", "..###..", ".#...#.", "..###..", ".....#.", "..###.."}},
    {0xA8, {"..#.#.."}},
    {0xA9, {"..###..", ".#...#.", "#.###.#", "#.#...#", "#.###.#", ".#...#.", "..###.."}},
    {0xAA, {"..##...", "....#..", "..###..", ".#..#..", "..###..", ".......", ".####.."}},
    {0xAB, {".......", "..#..#.", ".#..#..", "#..#...", ".#..#..", "..#..#."}},
    {0xAC, {".......", ".......", ".......", ".#####.", ".....#.", ".....#."}},
    // Soft hyphen: shorter than the hyphen-minus, so that the two pictures differ.
    {0xAD, {".......", ".......", ".......", "..###.."}},
    {0xAE, {"..###..", ".#...#.", "#.##..#", "#.#.#.#", "#.##..#", "#.#.#.#", ".#...#.", "..###.."}},
    {0xAF, {".#####."}},
    {0xB0, {"..##...", ".#..#..", "..##..."}},
    {0xB1, {"...#...", "...#...", ".#####.", "...#...", "...#...", ".......", ".#####."}},
    {0xB2, {"..##...", "....#..", "...#...", "..#....", "..###.."}},
    {0xB3, {"..##...", "....#..", "...#...", "....#..", "..##..."}},
    {0xB4, {"....#..", "...#..."}},
    {0xB5,
     {".......", ".......", ".#...#.", ".#...#.", ".#...#.", ".#..##.", ".###.#.", ".#.....", ".#....."}},
    {0xB6, {"..####.", ".###.#.", ".###.#.", "..##.#.", "...#.#.", "...#.#.", "...#.#."}},
    {0xB7, {".......", ".......", ".......", "...#..."}},
    {0xB8,
     {".......", ".......", ".......", ".......", ".......", ".......", ".......", "....#..", "..##..."}},
    {0xB9, {"...#...", "..##...", "...#...", "...#...", "..###.."}},
    {0xBA, {"..##...", ".#..#..", ".#..#..", "..##...", ".......", ".####.."}},
    {0xBB, {".......", ".#..#..", "..#..#.", "...#..#", "..#..#.", ".#..#.."}},
    {0xBC,
     {".#.....", "##....#", ".#...#.", ".#..#..", "...#...", "..#.#.#", ".#..###", "#.....#", "......#"}},
    {0xBD,
     {".#.....", "##....#", ".#...#.", ".#..#..", "...#...", "..#.##.", ".#....#", "#....#.", "....###"}},
    {0xBE,
     {"###....", ".##...#", "..#..#.", "###.#..", "...#...", "..#.#.#", ".#..###", "#.....#", "......#"}},
    {0xBF,
     {".......", ".......", "...#...", ".......", "...#...", "..#....", ".#.....", ".#...#.", "..###.."}},
    {0xC6, {"..#####", ".#.#...", "#..#...", "#######", "#..#...", "#..#...", "#..####"}},
    {0xD0, {".###...", ".#..#..", ".#...#.", "####.#.", ".#...#.", ".#..#..", ".###..."}},
    {0xD7, {".......", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#."}},
    {0xD8, {"..###.#", ".#...#.", ".#..##.", ".#.#.#.", ".##..#.", ".#...#.", "#.###.."}},
    {0xDE, {".#.....", ".####..", ".#...#.", ".#...#.", ".####..", ".#.....", ".#....."}},
    {0xDF, {"..##...", ".#..#..", ".#..#..", ".#.#...", ".#..#..", ".#...#.", ".#.##.."}},
    {0xE6, {".......", ".......", ".##.##.", "...#..#", ".######", "#..#...", ".##.###"}},
    {0xF0, {"..#.#..", "...#...", "..#.#..", "..####.", ".#...#.", ".#...#.", "..###.."}},
    {0xF7, {".......", "...#...", ".......", ".#####.", ".......", "...#..."}},
    {0xF8, {".......", "......#", "..####.", ".#..##.", ".#.#.#.", ".##..#.", ".####..", "#......"}},
    {0xFE,
     {".#.....", ".#.....", ".####..", ".#...#.", ".#...#.", ".#...#.", ".####..", ".#.....", ".#....."}},
    {dotlessI, {".......", ".......", "..##...", "...#...", "...#...", "...#...", "..###.."}},
};

// Marks drawn over a base letter, top row first. Over a capital the mark's lowest row is canvas
// row -2, over a lower-case letter row 0, leaving one blank row above the letter either way.
// The cedilla goes under the letter, in rows 7 and 8.
enum Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

// Indexed by Mark, so the entries must stand in the order of the enumerators; a new mark goes into
// both places. Unused places at the end of an entry are null, and drawComposedGlyph counts the
// height from them: one row for the diaeresis, three for the ring, two for the others.
const char* const markRows[][3] = {
    {"..#....", "...#..."},
    {"....#..", "...#..."},
    {"...#...", "..#.#.."},
    {"..##.#.", ".#..#.."},
    {"..#.#.."},
    {"...#...", "..#.#..", "...#..."},
    {"....#..", "..##..."},
};

// A letter made from two drawings: the whole base glyph first, then the mark on top. A change to a
// base letter in the glyphs table therefore changes its accented forms too.
struct ComposedGlyph {
    int code;
    // The code to look up in the glyphs table. It must have an entry there, or drawComposedGlyph
    // fails and the run ends. An int, because dotlessI does not fit a char.
    int base;
    Mark mark;
};

// Holds the codes that the glyphs table lacks; between them the two tables cover 32 to 126 and 160
// to 255. A code entered in both would be drawn from the glyphs table, which drawCode asks first.
const ComposedGlyph composedGlyphs[] = {
    {0xC0, 'A', Grave},           {0xC1, 'A', Acute},          {0xC2, 'A', Circumflex},
    {0xC3, 'A', Tilde},           {0xC4, 'A', Diaeresis},      {0xC5, 'A', Ring},
    {0xC7, 'C', Cedilla},         {0xC8, 'E', Grave},          {0xC9, 'E', Acute},
    {0xCA, 'E', Circumflex},      {0xCB, 'E', Diaeresis},      {0xCC, 'I', Grave},
    {0xCD, 'I', Acute},           {0xCE, 'I', Circumflex},     {0xCF, 'I', Diaeresis},
    {0xD1, 'N', Tilde},           {0xD2, 'O', Grave},          {0xD3, 'O', Acute},
    {0xD4, 'O', Circumflex},      {0xD5, 'O', Tilde},          {0xD6, 'O', Diaeresis},
    {0xD9, 'U', Grave},           {0xDA, 'U', Acute},          {0xDB, 'U', Circumflex},
    {0xDC, 'U', Diaeresis},       {0xDD, 'Y', Acute},          {0xE0, 'a', Grave},
    {0xE1, 'a', Acute},           {0xE2, 'a', Circumflex},     {0xE3, 'a', Tilde},
    {0xE4, 'a', Diaeresis},       {0xE5, 'a', Ring},           {0xE7, 'c', Cedilla},
    {0xE8, 'e', Grave},           {0xE9, 'e', Acute},          {0xEA, 'e', Circumflex},
    {0xEB, 'e', Diaeresis},       {0xEC, dotlessI, Grave},     {0xED, dotlessI, Acute},
    {0xEE, dotlessI, Circumflex}, {0xEF, dotlessI, Diaeresis}, {0xF1, 'n', Tilde},
    {0xF2, 'o', Grave},           {0xF3, 'o', Acute},          {0xF4, 'o', Circumflex},
    {0xF5, 'o', Tilde},           {0xF6, 'o', Diaeresis},      {0xF9, 'u', Grave},
    {0xFA, 'u', Acute},           {0xFB, 'u', Circumflex},     {0xFC, 'u', Diaeresis},
    {0xFD, 'y', Acute},           {0xFF, 'y', Diaeresis},
};

// Hexadecimal digits 3 wide and 5 high for the boxes of the control codes.
const char* const hexDigitRows[16][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
    {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
    {".##", "#..", "#..", "#..", ".##"}, {"##.", "#.#", "#.#", "#.#", "##."},
    {"###", "#..", "##.", "#..", "###"}, {"###", "#..", "##.", "#..", "#.."},
};

// Ink of one picture, top row first.
struct Picture {
    // Indexed row first, ink[y][x], with y counted from the top. It starts all false, which
    // bitmapFile writes as white.
    bool ink[pictureSize][pictureSize] = {};
};

// Draws rows of '#'/'.' with their top-left at picture row top, column left. Returns false for a
// row of the wrong width, a character other than '#' and '.', or ink in the white border.
bool drawRows(Picture* picture, const char* const* rows, int rowCount, int width, int top, int left) {
    // Drawing goes on until the first fault, so after false the picture may hold part of the rows.
    // main then gives up on it and writes no file for that code.
    for (int row = 0; row < rowCount; row++) {
        // A skipped row still counts in top + row, so the rows after it keep their place.
        if (rows[row] == nullptr) {
            continue;
        }
        // Tested before the cells are read, so the column loop stays inside the string. It also
        // catches a row typed one character short, which would otherwise be hard to see in the
        // table.
        if (int(strlen(rows[row])) != width) {
            return false;
        }
        for (int column = 0; column < width; column++) {
            char cell = rows[row][column];
            if (cell != '#' && cell != '.') {
                return false;
            }
            // Paper is passed over, not written as white. That lets a mark be laid over a letter,
            // or digits inside a frame, without rubbing out ink that is already there.
            if (cell == '.') {
                continue;
            }
            int y = top + row;
            int x = left + column;
            // Ink may lie in rows and columns 1 to 14, which keeps the white border and also keeps
            // the index below inside the array. Paper cells are not held to this, since they were
            // passed over above. The tightest case is the ring over a capital, whose top row is
            // picture row 1.
            if (y < 1 || y > pictureSize - 2 || x < 1 || x > pictureSize - 2) {
                return false;
            }
            picture->ink[y][x] = true;
        }
    }
    return true;
}

// Null when the table has no such code. drawCode takes that as a sign to try the composed glyphs,
// while drawComposedGlyph takes it as a failure.
const Glyph* findGlyph(int code) {
    for (const Glyph& glyph : glyphs) {
        if (glyph.code == code) {
            return &glyph;
        }
    }
    return nullptr;
}

// Null when no mark and base are listed for the code; drawCode then has nothing left to try and
// reports failure.
const ComposedGlyph* findComposedGlyph(int code) {
    for (const ComposedGlyph& composed : composedGlyphs) {
        if (composed.code == code) {
            return &composed;
        }
    }
    return nullptr;
}

// Decides how high a mark sits. The second range also takes in 0xD7, the multiplication sign,
// which does no harm here: drawComposedGlyph is the only caller, and that code is not among its
// glyphs. 0xDF, a lower-case letter, lies just outside.
bool isUpperCase(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE);
}

// Control codes (0 to 31, 127 to 159): a frame around the code's two hexadecimal digits.
bool drawControlBox(Picture* picture, int code) {
    // The frame is set directly, without drawRows and its border check, so these numbers must stay
    // within 1 to 14 themselves. Its top and bottom edges are rows 3 and 11.
    for (int x = 2; x <= 13; x++) {
        picture->ink[3][x] = true;
        picture->ink[11][x] = true;
    }
    // The side edges, columns 2 and 13. They meet the other two edges at the corners, which are
    // simply set twice.
    for (int y = 3; y <= 11; y++) {
        picture->ink[y][2] = true;
        picture->ink[y][13] = true;
    }
    // The high digit goes in columns 4 to 6 and the low one in columns 9 to 11, both in rows 5 to
    // 9, so one blank row or column stays between digits and frame. Code 159 is 0x9F: 159 >> 4 is
    // 9 and 159 & 15 is 15, drawn as "9F". Code 10 is drawn as "0A", with its leading zero.
    return drawRows(picture, hexDigitRows[code >> 4], 5, 3, 5, 4) &&
           drawRows(picture, hexDigitRows[code & 15], 5, 3, 5, 9);
}

// Passes all nine rows whatever the drawing uses; the null ones at the end are skipped. The
// accented letters use it for their base, which puts the base exactly where the plain letter
// stands.
bool drawGlyph(Picture* picture, const Glyph& glyph) {
    return drawRows(picture, glyph.rows, canvasHeight, canvasWidth, canvasTop, canvasLeft);
}

bool drawComposedGlyph(Picture* picture, const ComposedGlyph& composed) {
    // The base is drawn in full before the mark. The order does not change the result, since
    // drawRows only adds ink, but a missing base has to be noticed before anything else is done.
    const Glyph* base = findGlyph(composed.base);
    if (base == nullptr || !drawGlyph(picture, *base)) {
        return false;
    }
    const char* const* mark = markRows[composed.mark];
    // Tested from the last row back, so the first pointer that is not null gives the height. This
    // relies on marks being filled from the top without gaps.
    int markHeight = mark[2] != nullptr ? 3 : mark[1] != nullptr ? 2 : 1;
    int markTop;
    if (composed.mark == Cedilla) {
        // Picture row 12, directly under the letter's last row: canvas row 6 is picture row 11.
        // The cedilla hangs from the letter, so no blank row is left between them.
        markTop = canvasTop + 7;
    } else {
        int lowestRow = isUpperCase(composed.code) ? -2 : 0;
        // Places the mark by its lowest row, so that marks of different heights keep the same
        // distance from the letter. Ring over 'A': 5 - 2 - 3 + 1 = 1, rows 1 to 3, with row 4
        // blank and the letter from row 5. Ring over 'a': 5 + 0 - 3 + 1 = 3, rows 3 to 5, with row
        // 6 blank and the letter from row 7.
        markTop = canvasTop + lowestRow - markHeight + 1;
    }
    return drawRows(picture, mark, markHeight, canvasWidth, markTop, canvasLeft);
}

bool drawCode(Picture* picture, int code) {
    // Neither table has entries for these codes, so they must be caught before the searches;
    // otherwise the very first file, code 0, would end the run.
    if (code < 32 || (code >= 127 && code < 160)) {
        return drawControlBox(picture, code);
    }
    if (const Glyph* glyph = findGlyph(code)) {
        return drawGlyph(picture, *glyph);
    }
    if (const ComposedGlyph* composed = findComposedGlyph(code)) {
        return drawComposedGlyph(picture, *composed);
    }
    // Reached when neither table knows the code, for example after an entry was removed. main then
    // names the code and stops, so a gap in the tables does not pass unnoticed.
    return false;
}

// Writes the low byte first, as BMP files require, by shifting; the result does not depend on the
// byte order of the machine. Bits above the lowest 16 are dropped. 24 becomes 18 00.
void putUint16(std::vector<uint8_t>* bytes, unsigned value) {
    bytes->push_back(uint8_t(value));
    bytes->push_back(uint8_t(value >> 8));
}

// The low half goes first, for the same reason. The file size 822 is 0x336 and becomes 36 03 00
// 00.
void putUint32(std::vector<uint8_t>* bytes, uint32_t value) {
    putUint16(bytes, value & 0xFFFF);
    putUint16(bytes, value >> 16);
}

// 14-byte file header, 40-byte information header, then blue-green-red pixels, bottom row first.
std::vector<uint8_t> bitmapFile(const Picture& picture) {
    const uint32_t headerSize = 14 + 40;
    // 16 * 16 * 3 = 768 bytes, with no room for padding. BMP rows are filled up to a multiple of
    // four bytes, so this sum and the pixel loop below hold only while pictureSize is a multiple
    // of four.
    const uint32_t pixelBytes = pictureSize * pictureSize * 3;
    std::vector<uint8_t> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    // The file header continues with the size of the whole file, 54 + 768 = 822, then two reserved
    // 16-bit fields written as one zero, then the offset at which the pixels begin, 54.
    putUint32(&bytes, headerSize + pixelBytes);
    putUint32(&bytes, 0);
    putUint32(&bytes, headerSize);
    // The information header begins with its own size, which tells a reader which kind of header
    // follows. The fields after it have fixed places, so none of these calls can be left out or
    // moved.
    putUint32(&bytes, 40);
    putUint32(&bytes, pictureSize);
    // The height is positive, which in a BMP means that the bottom row is stored first. The pixel
    // loop has to agree with it, or the glyphs would come out upside down.
    putUint32(&bytes, pictureSize);
    // The number of colour planes, which the format fixes at 1, and then the bits per pixel.
    putUint16(&bytes, 1);
    putUint16(&bytes, 24);
    // No compression, the pixel block's size, 72 dots per inch, no palette.
    putUint32(&bytes, 0);
    putUint32(&bytes, pixelBytes);
    // The resolution across and down is given in pixels per metre: 72 / 0.0254 is 2834.6, rounded
    // to 2835.
    putUint32(&bytes, 2835);
    putUint32(&bytes, 2835);
    putUint32(&bytes, 0);
    putUint32(&bytes, 0);
    // Counts down because ink is kept top row first while the file wants the bottom row first.
    for (int y = pictureSize - 1; y >= 0; y--) {
        for (int x = 0; x < pictureSize; x++) {
            // Ink is black and paper white, so the three bytes of a pixel are equal and the
            // blue-green-red order makes no difference to the result.
            uint8_t level = picture.ink[y][x] ? 0 : 255;
            bytes.push_back(level);
            bytes.push_back(level);
            bytes.push_back(level);
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    // One folder at most. An argument is not checked here: a folder that does not exist shows up
    // when the first file cannot be opened.
    if (argc > 2) {
        fprintf(stderr, "Usage: make_glyphs [FOLDER]\n");
        return 1;
    }
    std::string folder = argc == 2 ? argv[1] : "Data";
    for (int code = 0; code < 256; code++) {
        // Declared inside the loop so that each code starts from a blank picture; drawing only
        // adds ink, and a shared one would pile the characters up.
        Picture picture;
        // Drawn before the file is opened, so a bad table entry does not leave an empty or cut-off
        // file under that code's name.
        if (!drawCode(&picture, code)) {
            fprintf(stderr, "make_glyphs: no valid picture for character code %d\n", code);
            return 1;
        }
        char name[32];
        // The name must match what glyphFileName in text/data_folder.cpp builds, three digits with
        // leading zeros, or the program will not find the files. Code 7 gives "/font_007.bmp".
        snprintf(name, sizeof name, "/font_%03d.bmp", code);
        std::string path = folder + name;
        std::vector<uint8_t> bytes = bitmapFile(picture);
        // "wb" replaces an existing file and keeps the bytes as they are, without line-end
        // translation. It does not create the folder, which has to exist beforehand.
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr) {
            fprintf(stderr, "make_glyphs: cannot write %s\n", path.c_str());
            return 1;
        }
        bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose comes first in the condition so that the file is closed even after a short write.
        // Its result counts as well: buffered bytes may reach the disk only now, so a full disk
        // can show here although fwrite reported success.
        if (fclose(file) != 0 || !written) {
            fprintf(stderr, "make_glyphs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // Reached only when all 256 files were written and closed without an error, so a build step
    // can rely on the exit status.
    return 0;
}
