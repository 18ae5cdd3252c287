/*
 * Checks how a turning log is carved by a blade moving along it. The fixture builds a small
 * hierarchy of element, log, pivot and rotating part, lets one frame create the uncut log, and
 * then feeds dig points given in the pivot's space. An accepted point moves the front of the cut
 * forward, shortens the main log and makes or stretches the groove's pieces; a refused one ends
 * the current groove. The tests read the results from the transforms of the pieces, whose local y
 * runs along the log, and from the log's public fields.
 */
#include "course/path/SectionTurningLog.h"

#include "course/path/PathElementScript.h"
#include "course/path/TurningLogTextureTiling.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "run/chisel/ChiselScript.h"
#include "tests/course/level/CourseFixture.h"
#include "tests/course/path/GeometryExpectations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace course
{
namespace
{

using engine::Transform;
using engine::Vector3;
using testing::ExpectNear;
using Piece = SectionTurningLog::TurningLogSection;

// The texture scale of 3 in v is what the texture test at the end multiplies its lengths by.
constexpr const char* kWood = R"({"kind": "material", "name": "LogWood", "textureScale": [2, 3]})";

// A one-object template with a mesh renderer using the wood material. Its path has to match the
// one PieceRef builds from the same name, and its root name is what Named looks for.
testing::AssetFile PieceAsset(const std::string& name)
{
    return {
        "templates/course/path/" + name + ".json",
        R"({"kind": "template", "root": {"name": ")" + name +
            R"(", "components": [{"type": "engine.MeshRenderer", "fields": {"materials": ["materials/course/path/LogWood"]}}]}})"};
}

engine::TemplateRef PieceRef(const std::string& name)
{
    return engine::TemplateRef("templates/course/path/" + name + ".json");
}

// A turning log 10 long (section 12, offsets 1 and 1) of radius 2, cut no deeper than radius 1 by a blade 1
// wide. The element sits at y 1, the log at y 0.5 in it, the log's pivot 2 higher; the rotating part's up
// axis is the pivot's z, so pivot-local points read as (across, up, along the log).
class SectionTurningLogTest : public testing::CourseFixture
{
protected:
    // Render assets are cleared before the material is installed and again in TearDown, so that
    // none held from another test is used in place of this one.
    void SetUp() override
    {
        CourseFixture::SetUp();
        engine::RenderAssets::Clear();
        InstallAssets({{"materials/course/path/LogWood.json", kWood},
                       PieceAsset("OutPiece"),
                       PieceAsset("InPiece"),
                       PieceAsset("RampIn"),
                       PieceAsset("RampOut"),
                       PieceAsset("SupportStart"),
                       PieceAsset("SupportEnd")});
    }
    void TearDown() override
    {
        engine::RenderAssets::Clear();
        CourseFixture::TearDown();
    }

    // Builds the log and runs the frame that creates its main piece and supports. That frame also
    // moves the pivot, so dig points can be placed only after it. The cuttable length is 12 - 1 -
    // 1 = 10.
    SectionTurningLog& MakeLog(float rotationSpeed = 0)
    {
        engine::GameObject& element = engine::GameObject::Create("Element");
        element.GetTransform().SetPosition({0, 1, 0});
        element.AddComponent<PathElementScript>();
        engine::GameObject& logObject = engine::GameObject::Create("TurningLog", &element.GetTransform());
        logObject.GetTransform().SetLocalPosition({0, 0.5f, 0});
        engine::GameObject& pivot = engine::GameObject::Create("Pivot", &logObject.GetTransform());
        pivot.GetTransform().SetLocalPosition({0, 2, 0});
        engine::GameObject& part = engine::GameObject::Create("Rotating", &pivot.GetTransform());
        // Turns the part's up axis to face forward. From here on a piece's local y is its place
        // along the log and its y scale is its length, while x and z hold the diameter.
        part.GetTransform().SetLocalRotation(
            engine::Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()));
        m_Pivot = &pivot.GetTransform();
        m_Part = &part.GetTransform();

        // The object stays inactive while its fields are filled, so the log starts with its sizes,
        // rotating part and templates in place instead of empty ones.
        logObject.SetActive(false);
        auto* log = logObject.AddComponent<SectionTurningLog>();
        log->Width = 1;
        log->Lenght = 12;
        log->MaxDepth = 1;
        log->LogRadius = 2;
        log->StartOffset = 1;
        log->EndOffset = 1;
        log->RotationSpeed = rotationSpeed;
        log->RotatingPart = &part;
        log->OutCylinder = PieceRef("OutPiece");
        log->InCylinder = PieceRef("InPiece");
        log->RampCylinderEnterring = PieceRef("RampIn");
        log->RampCylinderOutgoing = PieceRef("RampOut");
        log->SupportSTARTref = PieceRef("SupportStart");
        log->SupportENDref = PieceRef("SupportEnd");
        logObject.SetActive(true);
        RunFrames(1);
        return *log;
    }

    // A dig point given in the pivot's space: (across, up, along the log).
    void DigAt(SectionTurningLog& log, const Vector3& local) const
    {
        // The conversion uses the pivot's present position. With the pivot at (0, 3.5, 1), the
        // point (0, 1.5, 3) becomes (0, 5, 4) in the world.
        log.AddDigPoint(m_Pivot->TransformPoint(local));
    }

    // Looks only at direct children and keeps their order, which the tests rely on when they index
    // the result. Matching by prefix still finds a copy whose name has something added at its end.
    static std::vector<Transform*> Named(const Transform& parent, std::string_view prefix)
    {
        std::vector<Transform*> found;
        for (Transform* child : parent.Children())
            if (child->GetGameObject().GetName().starts_with(prefix))
                found.push_back(child);
        return found;
    }

    // x and z are twice the radius, y is the length.
    static Vector3 ScaleOf(const Piece& piece) { return piece.GetTransform()->GetLocalScale(); }

    // Both pointers are set by MakeLog and are null before it.
    Transform* m_Pivot = nullptr;
    Transform* m_Part = nullptr;
};

struct CarveCase
{
    const char* name;
    std::optional<Vector3> before; // a first cut, pivot space
    Vector3 point;
    bool cuts;
};

class SectionTurningLogCarveTest : public SectionTurningLogTest,
                                   public ::testing::WithParamInterface<CarveCase>
{
};

// A point cuts when its distance from the axis is below the log's radius but not below the allowed
// minimum, and when the blade, half a unit to each side of the point, lies within the log and not
// behind the existing cut.
TEST_P(SectionTurningLogCarveTest, CutsOnlyInsideTheWoodAheadOfTheCut)
{
    const CarveCase& c = GetParam();
    SectionTurningLog& log = MakeLog();
    if (c.before)
        DigAt(log, *c.before);
    const float dugBefore = log.DugLenght;

    DigAt(log, c.point);
    // The front edge is half the blade's width of 1 ahead of the point.
    const float front = c.point.z + 0.5f;
    if (c.cuts)
    {
        EXPECT_FLOAT_EQ(log.DugLenght, front);
        EXPECT_FALSE(log.NewDigging);
    }
    else
    {
        // A refused point must not shift the front: after a cut at 5 the front is 5.5, and a try
        // at 4 leaves it there but makes the next accepted point start a new groove.
        EXPECT_FLOAT_EQ(log.DugLenght, dugBefore);
        EXPECT_TRUE(log.NewDigging);
    }
}

// The cases come in pairs around each limit. Radius 2 is already outside the wood and 0.99 is too
// deep, but exactly 1 cuts. A blade whose back is exactly at 0 is refused, yet a front of 9.5 +
// 0.5 = 10 is accepted and 10.1 is not. A point level with the existing cut is accepted, while one
// behind it is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionTurningLogCarveTest,
    ::testing::Values(CarveCase{"InsideTheWood", std::nullopt, {1.2f, 0.9f, 3}, true}, // r = 1.5
                      CarveCase{"AtTheSurface", std::nullopt, {0, 2, 3}, false},
                      CarveCase{"BackOfTheBladeAtTheLogStart", std::nullopt, {0, 1.5f, 0.5f}, false},
                      CarveCase{"BelowMaxDepth", std::nullopt, {0, 0.99f, 3}, false},
                      CarveCase{"AtMaxDepth", std::nullopt, {0, 1, 3}, true},
                      CarveCase{"FrontPastTheEnd", std::nullopt, {0, 1.5f, 9.6f}, false},
                      CarveCase{"FrontAtTheEnd", std::nullopt, {0, 1.5f, 9.5f}, true},
                      CarveCase{"BehindTheCut", Vector3{0, 1.5f, 5}, {0, 1.5f, 4}, false},
                      CarveCase{"AtTheCut", Vector3{0, 1.5f, 5}, {0, 1.5f, 5}, true}),
    [](const auto& info) { return info.param.name; });

// Heights add up along the hierarchy, 1 + 0.5 + 2 = 3.5, and the pivot's move of 1 puts the
// supports at z 1 and 1 + 10 = 11. The main log has a diameter of 4 and the full length of 10.
TEST_F(SectionTurningLogTest, TheFirstFrameBuildsTheUncutLogAndItsSupports)
{
    SectionTurningLog& log = MakeLog();

    EXPECT_EQ(log.TypeOfSection, SectionType::TURNING_LOG);
    EXPECT_FLOAT_EQ(log.LogLenght, 10);
    ASSERT_TRUE(log.MainLog);
    EXPECT_EQ(log.MainLog.GetTransform()->GetParent(), m_Part);
    ExpectNear(ScaleOf(log.MainLog), {4, 10, 4}, "main log scale");
    ExpectNear(m_Pivot->GetPosition(), {0, 3.5f, 1}, "pivot moved StartOffset forward");
    ASSERT_TRUE(log.SupportSTART);
    ASSERT_TRUE(log.SupportEND);
    ExpectNear(log.SupportSTART->GetTransform().GetPosition(), {0, 3.5f, 1}, "start support");
    ExpectNear(log.SupportEND->GetTransform().GetPosition(), {0, 3.5f, 11}, "end support");
    // The log finds its element among its parents by itself; the fixture never assigns it.
    EXPECT_EQ(log.PathElementParent.Get(), log.GetComponentInParent<PathElementScript>());
}

// Follows one groove from its first cut to the blade leaving the wood, then starts a second. The
// wood is always split at the front of the cut: what lies ahead is the main log, what lies behind
// is made of gaps and cut pieces.
TEST_F(SectionTurningLogTest, AGrooveMakesItsPiecesAndGrowsUntilTheBladeLeaves)
{
    SectionTurningLog& log = MakeLog();

    DigAt(log, {0, 1.5f, 3}); // front 3.5, back 2.5
    // The main log gives up everything behind the blade's front, so it starts at 3.5 and keeps 10
    // - 3.5 = 6.5.
    ExpectNear(log.MainLog.GetTransform()->GetLocalPosition(), {0, 3.5f, 0}, "main log start");
    ExpectNear(ScaleOf(log.MainLog), {4, 6.5f, 4}, "main log scale");
    const std::vector<Transform*> outer = Named(*m_Part, "OutPiece");
    ASSERT_EQ(outer.size(), 2u) << "the main log and the uncut gap before the groove";
    ExpectNear(outer[1]->GetLocalPosition(), {0, 0, 0}, "gap start");
    ExpectNear(outer[1]->GetLocalScale(), {4, 2.5f, 4}, "gap scale");
    ASSERT_TRUE(log.LastLogSectionIN);
    ExpectNear(log.LastLogSectionIN.GetTransform()->GetLocalPosition(), {0, 2.5f, 0}, "cut piece start");
    // One blade width long, from 2.5 to 3.5, and 2 x 1.5 = 3 across.
    ExpectNear(ScaleOf(log.LastLogSectionIN), {3, 1, 3}, "cut piece scale");
    const std::vector<Transform*> entry = Named(*m_Part, "RampIn");
    ASSERT_EQ(entry.size(), 1u) << "the entry ramp turns with the log";
    ExpectNear(entry[0]->GetLocalScale(), {3, 1, 3}, "entry ramp scale");
    ASSERT_TRUE(log.LastRampOutGoing);
    EXPECT_EQ(log.LastRampOutGoing.GetTransform()->GetParent(), m_Pivot) << "the exit ramp does not turn";
    // The exit ramp stands at the back of the blade and follows it: 2.5 now, 3.5 after the next
    // cut.
    EXPECT_NEAR(log.LastRampOutGoing.GetTransform()->GetLocalPosition().z, 2.5f, 1e-4f);
    EXPECT_NEAR(ScaleOf(log.LastRampOutGoing).x, 3, 1e-4f);

    DigAt(log, {0, 1.2f, 4}); // deeper, front 4.5
    EXPECT_EQ(Named(*m_Part, "OutPiece").size(), 2u);
    EXPECT_EQ(Named(*m_Part, "InPiece").size(), 1u) << "the groove grows, no new piece";
    // The groove runs from 2.5 to the new front at 4.5, hence length 2, and its diameter is 2 x
    // 1.2 = 2.4 over the whole length.
    ExpectNear(ScaleOf(log.LastLogSectionIN), {2.4f, 2, 2.4f}, "cut piece down to the deepest radius");
    EXPECT_NEAR(log.LastRampOutGoing.GetTransform()->GetLocalPosition().z, 3.5f, 1e-4f);
    ExpectNear(ScaleOf(log.MainLog), {4, 5.5f, 4}, "main log scale");

    DigAt(log, {0, 1.3f, 4.5f}); // shallower again: the cut piece keeps its deepest radius
    EXPECT_NEAR(SectionTurningLog::GetLogRadius(log.LastLogSectionIN), 1.2f, 1e-4f);

    // Kept before the blade leaves, because LastRampOutGoing is emptied then although the ramp
    // itself lives on under the rotating part.
    const Transform* exitRamp = log.LastRampOutGoing.GetTransform();
    DigAt(log, {0, 2.5f, 5.5f}); // out of the wood
    EXPECT_TRUE(log.NewDigging);
    EXPECT_FALSE(log.LastRampOutGoing);
    EXPECT_EQ(exitRamp->GetParent(), m_Part) << "the left exit ramp turns with the log again";

    DigAt(log, {0, 1.5f, 6.5f}); // a second groove: front 7, back 6
    const std::vector<Transform*> outerAfter = Named(*m_Part, "OutPiece");
    ASSERT_EQ(outerAfter.size(), 3u);
    // The first groove ended with its front at 4.5 + 0.5 = 5, and the new blade's back is at 6,
    // which leaves an uncut gap of length 1. The point outside the wood did not move that front.
    ExpectNear(outerAfter[2]->GetLocalPosition(), {0, 5, 0}, "second gap starts where the cut ended");
    ExpectNear(outerAfter[2]->GetLocalScale(), {4, 1, 4}, "second gap scale");
    EXPECT_EQ(Named(*m_Part, "InPiece").size(), 2u);
}

TEST_F(SectionTurningLogTest, InTheSecondConceptTheRampsHaveRadiusZero)
{
    // The cohort is chosen before the log is made, and the assertion on c_Concept2 confirms that
    // the log picked it up.
    UseCohort("TurningLog_Concept2");
    SectionTurningLog& log = MakeLog();
    ASSERT_TRUE(log.c_Concept2);

    DigAt(log, {0, 1.5f, 3});
    const std::vector<Transform*> entry = Named(*m_Part, "RampIn");
    ASSERT_EQ(entry.size(), 1u) << "a flat piece is still made";
    // Only the ramps lose their radius; the cut piece checked below keeps the 1.5 of the dig
    // point.
    EXPECT_FLOAT_EQ(entry[0]->GetLocalScale().x, 0);
    ASSERT_TRUE(log.LastRampOutGoing);
    EXPECT_FLOAT_EQ(ScaleOf(log.LastRampOutGoing).x, 0);
    EXPECT_NEAR(SectionTurningLog::GetLogRadius(log.LastLogSectionIN), 1.5f, 1e-4f);
}

// One call to AddLogSection with its expected outcome. The start and scale are read only when a
// piece is made, so the refused cases leave them at their defaults.
struct PieceCase
{
    const char* name;
    float z;
    float length;
    float radius;
    bool made;
    float start = 0;
    Vector3 scale = {};
};

class SectionTurningLogPieceTest : public SectionTurningLogTest,
                                   public ::testing::WithParamInterface<PieceCase>
{
};

TEST_P(SectionTurningLogPieceTest, AddLogSectionPlacesAndScalesThePiece)
{
    const PieceCase& c = GetParam();
    SectionTurningLog& log = MakeLog();
    // Counted after the main log exists, so that a refused piece can be shown to leave no child
    // behind.
    const int before = m_Part->ChildCount();

    const Piece piece = log.AddLogSection(log.InCylinder, c.z, c.length, c.radius);
    ASSERT_EQ(static_cast<bool>(piece), c.made);
    if (!c.made)
    {
        EXPECT_EQ(m_Part->ChildCount(), before);
        return;
    }
    EXPECT_EQ(piece.GetTransform()->GetParent(), m_Part);
    ExpectNear(piece.GetTransform()->GetLocalPosition(), {0, c.start, 0}, "start");
    ExpectNear(piece.GetTransform()->GetLocalEulerAngles(), {0, 0, 0}, "angles");
    ExpectNear(ScaleOf(piece), c.scale, "scale");
    EXPECT_TRUE(piece.TextureTiling);
}

// A negative z cuts the piece off at the log's start: from -1 with length 3, it starts at 0 and
// keeps 2. From -3 with length 2 nothing is left, so no piece is made. For radius 1 a length of
// 0.05 is still too short and 0.06 is enough. Radius zero is not refused: the piece keeps its
// length and has no width.
INSTANTIATE_TEST_SUITE_P(Cases, SectionTurningLogPieceTest,
                         ::testing::Values(PieceCase{"Plain", 2, 3, 1, true, 2, {2, 3, 2}},
                                           PieceCase{"NegativeZShortens", -1, 3, 1, true, 0, {2, 2, 2}},
                                           PieceCase{"ShortenedAway", -3, 2, 1, false},
                                           PieceCase{"RatioAtTheLimit", 0, 0.05f, 1, false},
                                           PieceCase{"RatioJustAbove", 0, 0.06f, 1, true, 0, {2, 0.06f, 2}},
                                           PieceCase{"RadiusZeroIsFlat", 0, 1, 0, true, 0, {0, 1, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SectionTurningLogTest, PieceLengthAndRadiusAreClampedAtZero)
{
    SectionTurningLog& log = MakeLog();
    const Piece piece = log.AddLogSection(log.InCylinder, 0, 2, 1);

    SectionTurningLog::SetLogLenght(piece, -1);
    SectionTurningLog::SetLogRadius(piece, -1);
    ExpectNear(ScaleOf(piece), {0, 0, 0}, "clamped");
    // A piece flattened to zero can be widened again, because the radius is written as an absolute
    // scale, 2 x 0.75 = 1.5, and not multiplied into the old one.
    SectionTurningLog::SetLogRadius(piece, 0.75f);
    EXPECT_FLOAT_EQ(ScaleOf(piece).x, 1.5f);
    EXPECT_FLOAT_EQ(ScaleOf(piece).z, 1.5f);
    EXPECT_FLOAT_EQ(SectionTurningLog::GetLogRadius(piece), 0.75f);
    // An empty piece is a valid argument here and has radius 0.
    EXPECT_FLOAT_EQ(SectionTurningLog::GetLogRadius(Piece{}), 0);
}

TEST_F(SectionTurningLogTest, AMissingPieceTemplateMakesNoPieceAndSaysSo)
{
    SectionTurningLog& log = MakeLog();
    // The capture starts after the log is built, so the one error counted belongs to the call
    // below.
    engine::LogCapture capture;

    EXPECT_FALSE(log.AddLogSection(engine::TemplateRef(), 0, 2, 1));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "SectionTurningLog.AddLogSection"), 1);
}

// The end counts as reached once the front is within 0.25 of the length 10, that is from 9.75 on.
// A front of 9.7 misses it and 9.8 meets it.
TEST_F(SectionTurningLogTest, TheEndOfTheLogIsReachedOnceAndTheStepGoesOn)
{
    engine::GameObject& chiselObject = engine::GameObject::Create("ChiselRoot");
    run::ChiselScript* chisel = chiselObject.AddComponent<run::ChiselScript>();
    ASSERT_EQ(run::ChiselScript::CurrentChisel(), chisel);
    SectionTurningLog& log = MakeLog();

    DigAt(log, {0, 1.5f, 9.2f}); // front 9.7: not yet within 0.25 of the end
    EXPECT_FALSE(log.EndOfLogReached());
    DigAt(log, {0, 1.5f, 9.3f}); // front 9.8
    EXPECT_TRUE(log.EndOfLogReached());
    EXPECT_FLOAT_EQ(log.DugLenght, 9.8f) << "the blade still cuts in the last 0.25";

    chisel->Speed = 0; // a stopped chisel is lifted without a lock
    // These points come after the end was reached. The fronts are 9.9, 10 and 10.4, so the last is
    // refused as past the log; the mark has to survive all three.
    for (float z : {9.4f, 9.5f, 9.9f})
        DigAt(log, {0, 1.5f, z});
    EXPECT_TRUE(log.EndOfLogReached());
}

// The front of 9.9 reaches the end while there is no current chisel, so the log has to work
// without one.
TEST_F(SectionTurningLogTest, TheEndOfTheLogWithoutAChiselOnlyMarksTheLog)
{
    SectionTurningLog& log = MakeLog();
    ASSERT_EQ(run::ChiselScript::CurrentChisel(), nullptr);

    DigAt(log, {0, 1.5f, 9.4f});
    EXPECT_TRUE(log.EndOfLogReached());
}

TEST_F(SectionTurningLogTest, TheDiggingHeightIsTheTopOfTheLogAboveTheElement)
{
    SectionTurningLog& log = MakeLog();

    // Rotating part at world y 1 + 0.5 + 2, radius 2, element at y 1.
    EXPECT_FLOAT_EQ(log.GetDiggingHeight(), 4.5f);
    // The factor is the log's circumference, 2 x pi x 2, or about 12.57.
    EXPECT_FLOAT_EQ(log.GetSpiralFormingFactor(), 6.2831855f * 2);
}

// At 90 degrees per second a frame of 0.25 s turns the log by 22.5 degrees, negative when measured
// about the part's up axis. The cut has put the main log's start at 3.5, so the texture is shifted
// by 3 x 3.5 = 10.5 and repeated 3 x 6.5 = 19.5 times; without the shift the grain would slide as
// the log gets shorter.
TEST_F(SectionTurningLogTest, EachFrameTheLogTurnsAboutItsAxisAndTheMainLogTextureFollows)
{
    SectionTurningLog& log = MakeLog(90);
    DigAt(log, {0, 1.5f, 3});
    // Both directions are stored before the frame, since the angle is measured from the old right
    // vector to the new one.
    const Vector3 axis = m_Part->Up();
    const Vector3 right = m_Part->Right();

    RunFrames(1, 0.25);
    ExpectNear(m_Part->Up(), axis, "the axis stays");
    EXPECT_NEAR(Vector3::SignedAngle(right, m_Part->Right(), axis), -22.5f, 1e-3f) << "about the down axis";
    const std::shared_ptr<engine::Material>& material = log.MainLog.TextureTiling->MainMaterial;
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(material->GetMainTextureOffset().y, 3 * 3.5f, 1e-4f) << "v runs on from the log's start";
    EXPECT_NEAR(material->GetMainTextureScale().y, 3 * 6.5f, 1e-4f);
}

} // namespace
} // namespace course
