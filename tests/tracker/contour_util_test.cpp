/*
 * Table-driven checks of ofxContourUtil::simplify: each case gives input points, a tolerance and
 * the exact list expected, and runs once into a separate output and once with one vector as input
 * and output. The case names state the rule each one pins down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TrackerFixtures.h"
#include "ofxContourUtil.h"

namespace {

using Points = std::vector<ofPoint>;

struct SimplifyCase {
    const char* name;
    Points input;
    float tolerance;
    Points expected;
};

class Simplify : public testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplify, KeepsExactlyTheExpectedPoints) {
    const SimplifyCase& c = GetParam();
    const ofxContourUtil util;
    Points output = {ofPoint(-1, -1, -1), ofPoint(-2, -2, -2)};  // replaced, not appended to
    util.simplify(c.input, output, c.tolerance);
    EXPECT_EQ(output, c.expected);

    Points inPlace = c.input;
    util.simplify(inPlace, inPlace, c.tolerance);
    EXPECT_EQ(inPlace, c.expected) << "the same list as input and output";
}

// workedExample with tolerance 1.5: (1,0) and (2,0) lie within 1.5 of the kept (0,0) and go; (6,3)
// lies 3 off the (0,0) to (10,0) chord and stays, as do (5,0) and (7,0), about 2.24 and 1.8 off
// the chords to (6,3).
const SimplifyCase simplifyCases[] = {
    {"workedExample", {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {6, 3}, {7, 0}, {10, 0}}, 1.5f,
     {{0, 0}, {5, 0}, {6, 3}, {7, 0}, {10, 0}}},
    {"empty", {}, 1.0f, {}},
    {"onePointWithZCleared", {{3, 4, 9}}, 1.0f, {{3, 4, 0}}},
    {"twoEqualPointsBothKept", {{2, 2}, {2, 2}}, 1.0f, {{2, 2}, {2, 2}}},
    {"twoClosePointsBothKept", {{0, 0}, {0.5f, 0}}, 5.0f, {{0, 0}, {0.5f, 0}}},
    {"allWithinToleranceOfFirstGiveFirstAndLast", {{0, 0}, {0.5f, 0.5f}, {0.2f, 0.9f}, {0.9f, 0.1f}}, 2.0f,
     {{0, 0}, {0.9f, 0.1f}}},
    {"lastPointAlwaysKept", {{0, 0}, {3, 0}, {3, 0.5f}}, 1.0f, {{0, 0}, {3, 0.5f}}},
    {"reductionMeasuresAgainstLastKeptNotPredecessor", {{0, 0}, {0.8f, 0}, {1.6f, 0}, {2.4f, 0}, {2.4f, 9}}, 1.0f,
     {{0, 0}, {1.6f, 0}, {2.4f, 9}}},
    {"squaredDistanceOfExactlyTol2SurvivesReduction", {{0, 0}, {5, 5}, {5, 6.5f}, {10, 0}}, 1.5f,
     {{0, 0}, {5, 6.5f}, {10, 0}}},
    {"squaredDistanceBelowTol2IsReduced", {{0, 0}, {5, 5}, {5, 6.4f}, {10, 0}}, 1.5f, {{0, 0}, {5, 5}, {10, 0}}},
    {"chordDistanceOfExactlyTol2DoesNotSplit", {{0, 0}, {2, 1.5f}, {4, 0}}, 1.5f, {{0, 0}, {4, 0}}},
    {"tieGoesToTheEarlierPoint", {{0, 0}, {2, 2}, {4, 2}, {6, 0}}, 1.0f, {{0, 0}, {2, 2}, {6, 0}}},
    {"zeroToleranceDropsPointsOnTheChord", {{0, 0}, {1, 1}, {2, 2}}, 0.0f, {{0, 0}, {2, 2}}},
    {"zeroToleranceKeepsRepeatsUntilTheChordDropsThem", {{0, 0}, {3, 1}, {3, 1}, {6, 0}}, 0.0f,
     {{0, 0}, {3, 1}, {6, 0}}},
    {"negativeToleranceActsAsItsAbsoluteValue", {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {6, 3}, {7, 0}, {10, 0}}, -1.5f,
     {{0, 0}, {5, 0}, {6, 3}, {7, 0}, {10, 0}}},
    {"inputZIgnored", {{0, 0, 50}, {2, 1.5f, -80}, {4, 0, 7}}, 1.5f, {{0, 0}, {4, 0}}},
    {"pointsBeforeTheChordStartMeasuredFromIt", {{0, 0}, {-3, 1}, {10, 0}}, 1.0f, {{0, 0}, {-3, 1}, {10, 0}}},
    {"pointsBeyondTheChordEndMeasuredFromIt", {{0, 0}, {11, 0.5f}, {10, 0}}, 1.0f, {{0, 0}, {11, 0.5f}, {10, 0}}},
    {"closedContourComesBackWhole", {{0, 0}, {4, 0}, {4, 4}, {0, 0}}, 1.0f, {{0, 0}, {4, 0}, {4, 4}, {0, 0}}},
};

// CaseName makes each case's name field the test name's suffix.
INSTANTIATE_TEST_SUITE_P(ContourUtil, Simplify, testing::ValuesIn(simplifyCases), trackertest::CaseName());

TEST(ContourUtil, InputIsNotChanged) {
    const ofxContourUtil util;
    const Points original = {{0, 0, 3}, {1, 0}, {2, 0}, {5, 0}, {6, 3}, {7, 0}, {10, 0}};
    Points input = original;
    Points output;
    util.simplify(input, output, 1.5f);
    // The input, with its first point's z of 3, comes back unchanged while the output holds the
    // worked example's 5 points.
    EXPECT_EQ(input, original);
    EXPECT_EQ(output.size(), 5u);
}

}  // namespace
