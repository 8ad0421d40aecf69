// The scene record: every value the set-ups, frames, scripts and keys share, with its load value.
// One instance, `scene`; resetScene() gives a test a fresh one.
#pragma once

// A corner in a corner table, or one end of a wire segment.
struct Point3 {
    float x, y, z;
};

// One straight piece of wire: start x, y, z, then end x, y, z.
struct PathSegment {
    Point3 start, end;
};

// A colour given to light 1 (and, for `white`, to the material).
struct ColorRGBA {
    float r, g, b, a;
};

// Capacities. Nothing checks them at run time; the sequences stay far below
// (the longest wire has 13640 segments).
constexpr int pathCapacity = 100000;
constexpr int cornerCapacity = 100;
constexpr int chargeCapacity = 10000;
constexpr int magnetSlotCount = 10;
constexpr int savePathCapacity = 1000;

struct Scene {
    // --- Sequence control and timing ---
    int animation = 0;       // selected sequence (first command-line argument)
    int animationStep = 0;   // current step of the sequence's script (set-ups start at 1)
    int animationFrames = 0; // step clock: frames since the current step began
    int animationPause = 0;  // flag: stops the step clock and the camera glide
    int slowDownMS = 0;      // sleep at the start of every frame, microseconds
    int done = 0;            // flag: the event loop ends and the program shuts down
    int captionsAtTop = 0;   // flag: captions sit at the top, where the sequence's subject sits low
    // the selected sequence's step script, run at the end of every frame; the sequence runner
    // sets it with the set-up, none before
    void (*stepScript)() = nullptr;

    // --- Camera: a pose, translation then rotations about x, y, z (degrees) ---
    float translateX = 0, translateY = 0, translateZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0;
    // per-frame increments of the six camera values (the glide)
    float translateXdiff = 0, translateYdiff = 0, translateZdiff = 0;
    float rotXdiff = 0, rotYdiff = 0, rotZdiff = 0;
    // end pose of the current camera transition
    float translateXtarget = 0, translateYtarget = 0, translateZtarget = 0;
    float rotXtarget = 0, rotYtarget = 0, rotZtarget = 0;
    float transitionFrames = 0; // length of the current transition, frames (always 150)
    int enableOrtho = 0;        // flag: the combined perspective-orthographic projection

    // --- Picture capture ---
    int firstStart = 10;               // frames still to skip before the capture rule applies
    int picNumber = 0;                 // running frame and picture number
    int startPicNumber = 0;            // first captured frame number; 1000000 shown when capture is off
    char SavePath[savePathCapacity]{}; // relative path of the picture folder; empty: capture is off

    // --- Wires ---
    PathSegment path[pathCapacity]{};    // main wire: leads, rotor coil, circuit 1
    PathSegment path2[pathCapacity]{};   // second coil's wire
    PathSegment path3[pathCapacity]{};   // third coil's wire
    PathSegment scratch[pathCapacity]{}; // short extra strokes drawn by one script
    int pathNumber = 0, pathNumber2 = 0, pathNumber3 = 0, scratchNumber = 0; // segments in use
    Point3 pathCorners[cornerCapacity]{};  // corner points of path, drawn as spheres
    Point3 pathCorners2[cornerCapacity]{}; // corner points of path2
    Point3 pathCorners3[cornerCapacity]{}; // corner points of path3
    int maxPathCorners = 5;                // corner spheres drawn per wire (and corners turned)
    float pathStep = 0.025f;               // step length of straight wire runs, scene units
    float radius = 2;                      // radius of the rotor coil, scene units
    int enablePath2 = 0, enablePath3 = 0;  // flags: second, third coil exists
    int paintPath = 0;                     // painted length of path, segments; > 0 also means paint mode
    int paintPath2 = 0;                    // painted length of path2, segments
    int enableBlueWire = 0, enableGoldenWire = 0; // base colour of path (golden wins)

    // --- Charges ---
    // Entry i below the count is the segment index of charge i (entry 0 farthest along);
    // the entry at the count holds the index at which the next charge enters.
    int positron[chargeCapacity]{};
    int positron2[chargeCapacity]{};
    int positron3[chargeCapacity]{};
    int lastPositronActive = 0, lastPositronActive2 = 0, lastPositronActive3 = 0; // active charges
    int positronStep = 1;     // segments a wire charge advances per frame
    int positronPlusPos = 0;  // position counter on the lead from plus to the commutator
    int positronMinusPos = 0; // position counter on the lead from the commutator to minus
    int enablePositrons = 0;  // flag: wire charges are drawn and moved
    int enablePositronMovement = 0, enablePositronMovement2 = 0, enablePositronMovement3 = 0;
    int enableSwapPolarity = 0, enableSwapPolarity2 = 0, enableSwapPolarity3 = 0; // run backwards
    int enablePositronsAll = 1; // flag: the commutator may switch charge visibility and motion
    int enableMagnetsAll = 1;   // flag: the commutator may switch and swap the coil magnets
    int enableBluePositrons = 0, enableWhitePositrons = 0; // charge colour (white wins), else red

    // --- Magnets: ten slots ---
    float MagnetX[magnetSlotCount]{}, MagnetY[magnetSlotCount]{}, MagnetZ[magnetSlotCount]{}; // centre
    float MagnetL[magnetSlotCount]{};        // signed half length; its sign decides which pole faces +z
    float MagnetD[magnetSlotCount]{};        // body radius
    float MagnetRot[magnetSlotCount]{};      // turn about the x axis, degrees
    int enableMagnet[magnetSlotCount]{};     // 2 stationary, 1 rotor magnet, other values not drawn
    int enableSwapMagnet[magnetSlotCount]{}; // flag: drawn with MagnetL negated

    // --- Rotor ---
    float MotorRotX = 0;        // rotor angle about x, degrees, never wrapped
    float MotorRotSpeed = 0.1f; // degrees added per frame while the rotor turns
    float MotorRotSpeedOld = 0; // speed saved while a script holds the rotor
    int enableMotorRot = 0;     // flag: the rotor turns
    int enableSwapMotor = 0;    // flag: reversed-motor display (lead routes, second battery's signs)

    // --- Battery and commutator geometry: point 1 and point 2 of each battery ---
    float Bat1X1 = 4, Bat1Y1 = 2, Bat1Z1 = -0.5f; // plus sign; commutator bar 1 when shown
    float Bat1X2 = 4, Bat1Y2 = 2, Bat1Z2 = 0.5f;  // minus sign; commutator bar 2 when shown
    float Bat2X1 = 4, Bat2Y1 = 2, Bat2Z1 = -0.5f; // the supply at the foot of the brush leads
    float Bat2X2 = 4, Bat2Y2 = 2, Bat2Z2 = 0.5f;
    int enableBattery1 = 0, enableBattery2 = 0; // flags: the battery's signs are drawn
    int enableCommutator = 0;     // flag: commutator shown; it drives the charges and coil magnets
    int isCommutatorContact = 0;  // flag: coil 1 was in brush contact on the previous frame
    int isCommutatorContact2 = 0; // flag: coil 2 was in brush contact on the previous frame
    int contactFrames = 0;        // frames coil 1's current contact has lasted
    int enableAxis = 0;           // flag: the rotor axis is drawn

    // --- Sequence-specific ---
    float ArrowZ = 4.5f; // z of the arrow of the arrow-and-rod sequence
};

extern Scene scene;

// Puts every value of `scene` back to its load value.
void resetScene();

// Puts the camera at the given pose (translation, then rotations in degrees) and stops any glide:
// the six increments become 0.
void placeCamera(float translateX, float translateY, float translateZ, float rotX, float rotY, float rotZ);

// --- Palette: elements get their colour through light 1 ---
constexpr ColorRGBA lightWhite1{1, 1, 1, 1};         // unpainted wire, white charges, bar end markers
constexpr ColorRGBA lightGrey1{0.5f, 0.5f, 0.5f, 1}; // minus signs, rotor axis
constexpr ColorRGBA lightRed1{1, 0, 0, 1};           // plus signs, red charges, north poles
constexpr ColorRGBA lightGreen1{0, 1, 0, 1};         // south poles, scripted arrows
constexpr ColorRGBA lightBlue1{0, 0.7f, 1, 1};       // painted wire, blue charges
constexpr ColorRGBA lightBlue2{0.75f, 1, 1, 1};      // unpainted second wire
constexpr ColorRGBA lightBlue3{0, 0.4f, 1, 1};       // markers of the second bar pair, two coils
constexpr ColorRGBA lightMagenta1{1, 0, 1, 1};       // markers of the third bar pair
constexpr ColorRGBA lightMagenta2{1, 0.75f, 1, 1};   // third wire
constexpr ColorRGBA lightGolden1{1, 0.5f, 0, 1};     // commutator bars, brushes, golden wire

// --- Lights and material, set at every window opening (r g b a, or x y z w) ---
constexpr float lightAmbient1[4]{1, 1, 1, 1};             // ambient of lights 0 and 1
constexpr float lightDiffuse1[4]{1, 1, 1, 1};             // diffuse of lights 0 and 1
constexpr float specular1[4]{1, 1, 1, 1};                 // specular of light 1
constexpr float lightDiffuse2[4]{0.3f, 0.3f, 0.3f, 0.5f}; // diffuse of light 2
constexpr float lightDiffuse3[4]{0.3f, 0.3f, 0.3f, 0.5f}; // diffuse of light 3
constexpr float lightPosition0[4]{-5, -2, 5, 1};          // light 0
constexpr float lightPosition1[4]{-5, 2, 5, 1};           // light 1, given again every frame
constexpr float white[4]{1, 1, 1, 1};                     // material specular, front and back
