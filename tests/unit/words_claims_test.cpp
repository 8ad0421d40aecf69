// What the English captions claim, checked against the scene while each sequence plays: the
// colours the words name, which coil is connected, where the rotor stands, which poles face each
// other. Each claim quotes the words it stands for, so that changed words fail here until the
// claim is checked again.
#include "frame/captions.h"
#include "scene/scene.h"
#include "sequences/runner.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <algorithm>  // Required for: min, max
#include <cmath>      // Required for: cos, fmod
#include <functional> // Required for: the checks of a claim
#include <map>        // Required for: what was seen of each step
#include <string>     // Required for: the words a claim quotes
#include <vector>     // Required for: the claims, the timeline, contact angles

namespace {

// What a whole step showed, frame by frame, from its first frame to the one that ends it.
struct StepSeen {
    float lowestAngle = 1e9f, highestAngle = -1e9f; // MotorRotX, degrees
    int frames = 0;
    int framesWithoutCurrent = 0;               // with a commutator: frames on which no coil's charges moved
    std::vector<float> contactEnds;             // the commutator angle at which coil 1's contact ended
    std::vector<float> contactStarts;           // ... and began
    float wideMagnetFrom = 0, wideMagnetTo = 0; // slot 1's z on the step's first and last frame
};

// A claim of the words of one step: `words` is found in the step's title or in the caption it
// shows; `atFrame` holds in the scene a fraction `at` of the way through the step; `overStep`
// holds for what the whole step showed. Either check may be left out.
struct Claim {
    int sequence;
    int step;
    const char* words;
    std::function<bool(const Scene&)> atFrame;
    std::function<bool(const StepSeen&)> overStep = {};
    double at = 0.5;
};

// --- What the words speak of, in the scene's values ---

float reduced(float angle, float period) {
    float result = std::fmod(angle, period);
    return result < 0 ? result + period : result;
}

// A magnet slot's half length as it is drawn: its sign says which way the red (north) half points.
float drawnHalfLength(const Scene& s, int slot) {
    return s.enableSwapMagnet[slot] != 0 ? -s.MagnetL[slot] : s.MagnetL[slot];
}

bool shown(const Scene& s, int slot) {
    return s.enableMagnet[slot] == 1 || s.enableMagnet[slot] == 2;
}

// The colour the charges are drawn in; none when they are not drawn.
bool chargesRed(const Scene& s) {
    return s.enablePositrons != 0 && s.enableWhitePositrons == 0 && s.enableBluePositrons == 0;
}
bool chargesBlue(const Scene& s) {
    return s.enablePositrons != 0 && s.enableWhitePositrons == 0 && s.enableBluePositrons != 0;
}

// The battery's + sign stands at point 1; the wire begins at the end where point 1 stood at the
// set-up, which a turned-round battery gives to point 2.
bool plusAtWireStart(const Scene& s) {
    const Point3& start = s.path[0].start;
    auto away = [&](float x, float y, float z) {
        return std::fabs(x - start.x) + std::fabs(y - start.y) + std::fabs(z - start.z);
    };
    return away(s.Bat1X1, s.Bat1Y1, s.Bat1Z1) < away(s.Bat1X2, s.Bat1Y2, s.Bat1Z2);
}

// The charges move away from the battery's + side (forward along the wire from a + at its start,
// or backward towards a − there).
bool chargesLeavePlus(const Scene& s) {
    return (s.enableSwapPolarity == 0) == plusAtWireStart(s);
}

bool chargesMove(const Scene& s) {
    return s.enablePositrons != 0 && s.enablePositronMovement != 0;
}

// The coil of a still circuit (sequences 1 and 2, seen without a mirror): its north pole is at
// +z when the current, from + to −, runs round it anticlockwise seen from +z.
bool coilNorthAtPlusZ(const Scene& s) {
    double turning = 0; // the sum of x dy - y dx along the wire: positive for anticlockwise
    for (int i = 0; i < s.pathNumber; i++) {
        const PathSegment& segment = s.path[i];
        turning += double(segment.start.x) * (segment.end.y - segment.start.y) -
                   double(segment.start.y) * (segment.end.x - segment.start.x);
    }
    return (turning > 0) == plusAtWireStart(s);
}

// The bar magnet in the coil of a still circuit points its red end to the coil's north pole.
bool barShowsCoilPoles(const Scene& s) {
    return shown(s, 0) && (drawnHalfLength(s, 0) > 0) == coilNorthAtPlusZ(s);
}

// The view of sequences 1 and 2 looks into the coil's +z end, or into its -z end.
bool viewFromPlusZ(const Scene& s) {
    return s.rotY == 0;
}
bool viewFromMinusZ(const Scene& s) {
    return s.rotY == -180;
}

// The coil's +z end and the pole of the wide magnet (slot 1) facing it are alike.
bool likePolesAtPlusZEnd(const Scene& s) {
    return shown(s, 1) && coilNorthAtPlusZ(s) == (drawnHalfLength(s, 1) < 0);
}

// A rotor between the two fixed magnets (slots 2 and 3, at -z and +z): 1 when like poles face
// each other at both ends, -1 when unlike poles do at both, 0 otherwise. The rotor's bar magnet
// (slot 0) turns with it about x, so its north half points to +z when cos(angle) has the sign of
// its drawn half length. Both are drawn the same way, so the mirrored view does not change this.
int rotorFacing(const Scene& s) {
    const double pi = 3.14159265358979;
    const double northToPlusZ = std::cos(s.MotorRotX * pi / 180) * drawnHalfLength(s, 0);
    if (!shown(s, 0) || !shown(s, 2) || !shown(s, 3) || std::fabs(northToPlusZ) < 0.5) {
        return 0;
    }
    const bool minusEndNorth = northToPlusZ<0, plusEndNorth = northToPlusZ> 0;
    const bool minusEndLike = minusEndNorth == (drawnHalfLength(s, 2) > 0); // slot 2's +z face
    const bool plusEndLike = plusEndNorth == (drawnHalfLength(s, 3) < 0);   // slot 3's -z face
    return minusEndLike && plusEndLike ? 1 : !minusEndLike && !plusEndLike ? -1 : 0;
}

bool near(float value, float target, float within) {
    return std::fabs(value - target) <= within;
}

// Which coils of a two-coil rotor are connected: their charges move and their bar magnets show
// (slots 0 and 1 for the white coil, 4 and 5 for the light-blue one).
bool whiteConnected(const Scene& s) {
    return s.enablePositronMovement != 0 && shown(s, 0) && shown(s, 1);
}
bool lightBlueConnected(const Scene& s) {
    return s.enablePositronMovement2 != 0 && shown(s, 4) && shown(s, 5);
}

int connectedOfThree(const Scene& s) {
    return (s.enablePositronMovement != 0) + (s.enablePositronMovement2 != 0) +
           (s.enablePositronMovement3 != 0);
}

const std::vector<Claim>& claims() {
    static const std::vector<Claim> table = {
        // A coil and a battery: the colour key, the current, the poles.
        {1, 5, "they are positive charges", chargesRed},
        {1, 9, "It pushes the red charges from its + side",
         [](const Scene& s) {
             return chargesRed(s) && chargesMove(s) && chargesLeavePlus(s) && s.enableBattery1;
         }},
        {1, 11, "The coil's north pole is on the left, at the bar's red end", barShowsCoilPoles},
        {1, 13, "Seen from the north end",
         [](const Scene& s) { return viewFromPlusZ(s) && coilNorthAtPlusZ(s) && barShowsCoilPoles(s); }},
        {1, 15, "Seen from the south end",
         [](const Scene& s) { return viewFromMinusZ(s) && coilNorthAtPlusZ(s); }},
        {1, 17, "the charges stop", [](const Scene& s) { return !chargesMove(s) && s.enableBattery1 == 0; }},
        {1, 18, "the charges run through the coil the other way",
         [](const Scene& s) { return chargesMove(s) && chargesLeavePlus(s) && s.enableSwapPolarity == 1; }},
        {1, 19, "its red end is now on the right",
         [](const Scene& s) { return barShowsCoilPoles(s) && !coilNorthAtPlusZ(s); }},
        {1, 20, "now the north pole",
         [](const Scene& s) { return viewFromMinusZ(s) && !coilNorthAtPlusZ(s); }},
        {1, 21, "now the south pole",
         [](const Scene& s) { return viewFromPlusZ(s) && !coilNorthAtPlusZ(s); }},
        {1,
         24,
         "So like poles face each other, as the bar magnet shows",
         [](const Scene& s) { return likePolesAtPlusZEnd(s) && barShowsCoilPoles(s); },
         {},
         0.75},
        {1,
         25,
         "the wide magnet is pushed away",
         {},
         [](const StepSeen& seen) { return seen.wideMagnetTo > seen.wideMagnetFrom; }},
        {1,
         27,
         "It faces the magnet's south pole, as the bar shows: unlike poles",
         [](const Scene& s) {
             return !likePolesAtPlusZEnd(s) && coilNorthAtPlusZ(s) && barShowsCoilPoles(s);
         },
         {},
         0.75},
        {1,
         28,
         "the wide magnet is pulled closer to the coil",
         {},
         [](const StepSeen& seen) { return seen.wideMagnetTo < seen.wideMagnetFrom; }},
        {1, 31, "the charges turn blue", chargesBlue},
        {1, 32, "they run from its − side to its + side",
         [](const Scene& s) { return chargesBlue(s) && chargesMove(s) && !chargesLeavePlus(s); }},
        {1, 33, "The bar shows the coil's north pole facing the magnet's south pole",
         [](const Scene& s) {
             return barShowsCoilPoles(s) && coilNorthAtPlusZ(s) && !likePolesAtPlusZEnd(s);
         }},
        {1,
         34,
         "the wide magnet is pulled closer to the coil",
         {},
         [](const StepSeen& seen) { return seen.wideMagnetTo < seen.wideMagnetFrom; }},
        {1, 35, "the blue charges run the other way",
         [](const Scene& s) { return chargesBlue(s) && !chargesLeavePlus(s) && s.enableSwapPolarity == 0; }},
        {1, 36, "Now like poles face each other, south to south",
         [](const Scene& s) { return likePolesAtPlusZEnd(s) && !coilNorthAtPlusZ(s); },
         [](const StepSeen& seen) { return seen.wideMagnetTo > seen.wideMagnetFrom; }, 0.1},
        {1, 37, "So this end is a north pole",
         [](const Scene& s) { return viewFromMinusZ(s) && !coilNorthAtPlusZ(s) && barShowsCoilPoles(s); }},
        {1, 39, "Positive charges run from + to −",
         [](const Scene& s) { return chargesRed(s) && chargesMove(s) && chargesLeavePlus(s); }},

        // The coil wound the other way: north at the other end for the same battery.
        {2, 6, "The charges run from + through the coil and back to −",
         [](const Scene& s) { return chargesRed(s) && chargesMove(s) && chargesLeavePlus(s); }},
        {2, 7, "So its north pole, the bar's red end, is now on the right",
         [](const Scene& s) { return barShowsCoilPoles(s) && !coilNorthAtPlusZ(s); }},
        {2, 8, "this end is the north pole",
         [](const Scene& s) { return viewFromMinusZ(s) && !coilNorthAtPlusZ(s); }},
        {2, 9, "this end is the south pole",
         [](const Scene& s) { return viewFromPlusZ(s) && !coilNorthAtPlusZ(s); }},

        // The rotor coil between two fixed magnets.
        {4, 5, "The red charges run from the battery's + side",
         [](const Scene& s) { return chargesRed(s) && chargesMove(s) && chargesLeavePlus(s); }},
        {4, 11, "like poles face each other", [](const Scene& s) { return rotorFacing(s) == 1; }},
        {4, 13, "The coil is turned slowly by 10 degrees",
         [](const Scene& s) { return near(s.MotorRotX, 10, 0.15f) && rotorFacing(s) == 1; }},
        {4,
         16,
         "It overshoots to about 194 degrees",
         {},
         [](const StepSeen& seen) { return near(seen.highestAngle, 194, 0.5f); }},
        {4,
         18,
         "Its swing ends at about 175 degrees",
         {},
         [](const StepSeen& seen) { return near(seen.lowestAngle, 175, 0.5f); }},
        {4,
         20,
         "Its swing ends at about 182 degrees",
         {},
         [](const StepSeen& seen) { return near(seen.highestAngle, 182, 0.5f); }},
        {4,
         22,
         "A last small swing, to about 179 degrees",
         {},
         [](const StepSeen& seen) { return near(seen.lowestAngle, 179, 0.5f); }},
        {4, 24, "The coil rests at 180 degrees",
         [](const Scene& s) { return s.MotorRotX == 180 && rotorFacing(s) == -1; }},
        {4, 26, "The charges now run through the coil the other way",
         [](const Scene& s) { return chargesMove(s) && chargesLeavePlus(s) && s.enableSwapPolarity == 1; }},
        {4, 27, "Now like poles face each other again", [](const Scene& s) { return rotorFacing(s) == 1; }},
        {4, 29, "to 190 degrees",
         [](const Scene& s) { return near(s.MotorRotX, 190, 0.15f) && rotorFacing(s) == 1; }},
        {4, 33, "stops at about 374 degrees",
         [](const Scene& s) { return near(s.MotorRotX, 374, 0.5f) && rotorFacing(s) == -1; }},
        {4, 36, "like poles face each other once more", [](const Scene& s) { return rotorFacing(s) == 1; }},
        {4, 40, "It stops at about 554 degrees",
         [](const Scene& s) { return near(s.MotorRotX, 554, 0.5f) && rotorFacing(s) == -1; }},

        // The commutator: contact from 30 to 150 degrees of each half turn.
        {5, 1, "At 0 degrees the coil is not connected, so no current flows",
         [](const Scene& s) { return s.MotorRotX == 0 && s.enablePositronMovement == 0 && !shown(s, 0); }},
        {5,
         3,
         "As the rotor turns past 30 degrees, the brushes reach the bars",
         {},
         [](const StepSeen& seen) {
             return seen.contactStarts.size() == 1 && seen.contactStarts[0] > 30 &&
                    seen.contactStarts[0] < 31;
         }},
        {5, 4, "Held at 45 degrees, the coil is connected",
         [](const Scene& s) {
             return near(s.MotorRotX, 45, 1) && chargesMove(s) && shown(s, 0) && shown(s, 1);
         }},
        {5, 5, "each end of the coil is near a like pole",
         [](const Scene& s) { return rotorFacing(s) == 1; }},
        {5,
         6,
         "At 150 degrees the brushes leave the bars",
         {},
         [](const StepSeen& seen) {
             return seen.contactEnds.size() == 1 && seen.contactEnds[0] > 150 && seen.contactEnds[0] < 151 &&
                    seen.contactStarts.size() == 1 && reduced(seen.contactStarts[0], 360) > 210 &&
                    reduced(seen.contactStarts[0], 360) < 211;
         }},
        {5, 7, "again like poles face each other",
         [](const Scene& s) { return near(s.MotorRotX, 225, 1) && chargesMove(s) && rotorFacing(s) == 1; }},
        {5,
         10,
         "For 60 degrees of each half turn there is no current",
         {},
         [](const StepSeen& seen) {
             const double share = double(seen.framesWithoutCurrent) / seen.frames;
             return share > 0.3 && share < 0.37;
         }},

        // Two coils at right angles: which one the brushes feed.
        {6, 5, "only the white coil's bars touch the brushes",
         [](const Scene& s) { return s.MotorRotX == 90 && whiteConnected(s) && !lightBlueConnected(s); }},
        {6, 6, "The light-blue coil has none",
         [](const Scene& s) {
             return whiteConnected(s) && !lightBlueConnected(s) && s.enablePositronMovement2 == 0;
         }},
        {6, 8, "at 135 degrees the brushes touch both pairs of bars",
         [](const Scene& s) { return s.MotorRotX == 135 && whiteConnected(s) && lightBlueConnected(s); }},
        {6, 11, "Now only the light-blue coil is connected",
         [](const Scene& s) { return s.MotorRotX == 180 && !whiteConnected(s) && lightBlueConnected(s); }},
        {6,
         12,
         "the commutator passes the current from coil to coil",
         {},
         [](const StepSeen& seen) { return seen.framesWithoutCurrent == 0; }},
        {6,
         13,
         "It stops at 180 degrees again, one full turn after the last stop",
         {},
         [](const StepSeen& seen) { return seen.highestAngle > 539 && seen.highestAngle < 541; }},
        {6, 14, "with the light-blue coil connected",
         [](const Scene& s) {
             return reduced(s.MotorRotX, 360) == 180 && lightBlueConnected(s) && !whiteConnected(s);
         }},
        {6, 15, "+ is on the left and − on the right", [](const Scene& s) { return s.enableSwapMotor == 0; }},
        {6, 16, "The battery is turned round", [](const Scene& s) { return s.enableSwapMotor == 1; }},
        {6, 17, "the motor runs the other way round", [](const Scene& s) { return s.MotorRotSpeed < 0; }},

        // The rewound coil: a rotor that swings about 135 degrees.
        {7, 1, "At 90 degrees only the white coil carries current",
         [](const Scene& s) {
             return s.MotorRotX == 90 && s.enablePositronMovement != 0 && s.enablePositronMovement2 == 0;
         }},
        {7,
         5,
         "stops near 180 degrees",
         {},
         [](const StepSeen& seen) { return seen.lowestAngle == 90 && near(seen.highestAngle, 180, 0.01f); }},
        {7, 6, "Near 180 degrees only the light-blue coil carries current",
         [](const Scene& s) { return !whiteConnected(s) && lightBlueConnected(s); }},
        {7,
         8,
         "stops at about 90 degrees and comes back to 135 degrees",
         {},
         [](const StepSeen& seen) {
             return near(seen.lowestAngle, 90, 1) && near(seen.highestAngle, 135, 0.5f);
         }},
        {7,
         9,
         "It swings to about 180 degrees and back",
         {},
         [](const StepSeen& seen) {
             return near(seen.highestAngle, 180, 1) && near(seen.lowestAngle, 135, 0.5f);
         }},
        {7,
         10,
         "this rotor can only swing, never run",
         {},
         [](const StepSeen& seen) { return near(seen.lowestAngle, 90, 1) && seen.highestAngle < 136; }},

        // Three coils: one at least always connected.
        {9,
         2,
         "at every angle at least one coil is connected",
         {},
         [](const StepSeen& seen) { return seen.framesWithoutCurrent == 0; }},
        {9,
         3,
         "At rest, at about 246 degrees, two coils are connected",
         [](const Scene& s) {
             return near(reduced(s.MotorRotX, 360), 246, 0.5f) && connectedOfThree(s) == 2;
         },
         {},
         0.25},

        // Blue charges: negative, and the battery the other way round.
        {10, 6, "They stand for electrons",
         [](const Scene& s) { return chargesBlue(s) && s.enablePositronMovement != 0 && s.paintPath > 0; }},
        {10, 7, "The white coil is connected and acts as a magnet", whiteConnected},
        {10, 8, "the motor runs backwards",
         [](const Scene& s) { return s.MotorRotSpeed < 0 && chargesBlue(s); }},

        // One coil held between two fixed magnets.
        {11, 1, "At each end unlike poles face each other",
         [](const Scene& s) { return chargesRed(s) && chargesMove(s) && rotorFacing(s) == -1; }},
        {11, 3, "The coil is held, turned 10 degrees",
         [](const Scene& s) {
             return near(s.MotorRotX, 190, 0.1f) && rotorFacing(s) == -1 && chargesMove(s);
         }},
        {11, 5, "Back where it started, unlike poles face each other",
         [](const Scene& s) { return s.MotorRotX == 180 && rotorFacing(s) == -1; }},
    };
    return table;
}

// The caption a step shows: its own, or that of the nearest step before it with one.
std::string shownCaption(const Words& words, int sequence, int step) {
    for (int from = step; from > 0; from--) {
        const StepWords* stepText = stepWords(words, sequence, from);
        if (stepText != nullptr && !stepText->sharesCaption) {
            return stepText->caption;
        }
    }
    return "";
}

class WordsClaims : public testing::TestWithParam<int> {
  protected:
    void TearDown() override { setDrawBackend(nullptr); }
};

TEST_P(WordsClaims, HoldInTheSceneAtTheirSteps) {
    const int sequence = GetParam();
    Words words;
    std::string error;
    ASSERT_TRUE(loadWords(std::string(QUARNEL_SOURCE_DIR) + "/Data/words/en.txt", words, error)) << error;

    std::vector<const Claim*> mine;
    for (const Claim& claim : claims()) {
        if (claim.sequence == sequence) {
            mine.push_back(&claim);
            const StepWords* stepText = stepWords(words, sequence, claim.step);
            ASSERT_NE(stepText, nullptr) << sequence << "." << claim.step;
            const std::string said = stepText->title + " " + shownCaption(words, sequence, claim.step);
            EXPECT_NE(said.find(claim.words), std::string::npos)
                << sequence << "." << claim.step << " no longer says \"" << claim.words
                << "\": check the claim again";
        }
    }
    ASSERT_FALSE(mine.empty());

    const std::vector<TimelineStep> timeline = sequenceTimeline(sequence, -1);
    std::map<int, TimelineStep> steps;
    for (const TimelineStep& step : timeline) {
        steps[step.step] = step;
    }
    // The frame each scene check looks at, and whether it held there.
    std::map<const Claim*, long> lookAt;
    std::map<const Claim*, bool> held;
    for (const Claim* claim : mine) {
        ASSERT_EQ(steps.count(claim->step), 1u) << sequence << "." << claim->step;
        const TimelineStep& step = steps[claim->step];
        lookAt[claim] =
            std::min(step.last - 1, step.first + long(claim->at * double(step.last - step.first)));
    }

    std::map<int, StepSeen> seen;
    int contactBefore = 0;
    float angleBefore = 0;
    startSequence(sequence);
    contactBefore = scene.isCommutatorContact;
    angleBefore = scene.MotorRotX;
    play([&](int frame) {
        const Scene& s = scene;
        for (const auto& [number, step] : steps) {
            if (frame < step.first || frame > step.last) {
                continue;
            }
            StepSeen& record = seen[number];
            if (record.frames++ == 0) {
                record.wideMagnetFrom = s.MagnetZ[1];
            }
            record.wideMagnetTo = s.MagnetZ[1];
            record.lowestAngle = std::min(record.lowestAngle, s.MotorRotX);
            record.highestAngle = std::max(record.highestAngle, s.MotorRotX);
            if (s.enableCommutator != 0 && s.enablePositronMovement == 0 && s.enablePositronMovement2 == 0 &&
                s.enablePositronMovement3 == 0) {
                record.framesWithoutCurrent++;
            }
            // The contact of a frame is decided at the angle the rotor had before it turned.
            if (s.isCommutatorContact != contactBefore) {
                (s.isCommutatorContact != 0 ? record.contactStarts : record.contactEnds)
                    .push_back(angleBefore);
            }
        }
        for (const Claim* claim : mine) {
            if (lookAt[claim] == frame && claim->atFrame) {
                EXPECT_EQ(s.animationStep, claim->step);
                held[claim] = claim->atFrame(s);
            }
        }
        contactBefore = s.isCommutatorContact;
        angleBefore = s.MotorRotX;
    });

    for (const Claim* claim : mine) {
        SCOPED_TRACE(testing::Message() << sequence << "." << claim->step << ": \"" << claim->words << "\"");
        if (claim->atFrame) {
            ASSERT_EQ(held.count(claim), 1u) << "frame " << lookAt[claim] << " was never drawn";
            EXPECT_TRUE(held[claim]) << "at frame " << lookAt[claim];
        }
        if (claim->overStep) {
            const StepSeen& record = seen[claim->step];
            EXPECT_TRUE(claim->overStep(record))
                << "angles " << record.lowestAngle << " to " << record.highestAngle << ", "
                << record.framesWithoutCurrent << " of " << record.frames << " frames without current";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, WordsClaims, testing::Values(1, 2, 4, 5, 6, 7, 9, 10, 11),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Sequence" + std::to_string(info.param);
                         });

} // namespace
