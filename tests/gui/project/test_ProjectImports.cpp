// The grid import dialog and the project's imports: grids copied or converted into the
// project's own format, centerlines and wells, on a created project in a folder of the
// test's own.
#include <wx/choice.h>

#include <filesystem>
#include <memory>
#include <string>

#include "JournalTestSupport.h"
#include "gui/project/Project.h"
#include "gui/widgets/ImportGridFileDialog.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/cores/Core.h"
#include "kernel/grids/GridReal.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;

fs::path gridData(const char* name) {
  return fs::path(ONDAL_TEST_DATA_DIR) / "grid" / name;
}

// The setter takes the lags before the node counts, the reverse of this helper's own order. The
// one lag dx serves both axes, and the location's z is 0.
GridParams grid2D(int nx, int ny, double dx, double x, double y) {
  GridParams g;
  g.setGeometry2D(dx, dx, nx, ny, 0.0, 0.0);
  g.setLocation(x, y, 0.0);
  return g;
}

// ---- The dialog ----

class ImportGridDialogTest : public journal_test::JournalTest {};

// Follows one dialog from its 3D preset to 2D, to 3D and back to 2D. The fields hold their text
// throughout, and getGridParams() decides from the chosen dimension whether the depth values
// count.
TEST_F(ImportGridDialogTest, OpensIn2DWithTheDepthFieldsFilledButDisabled) {
  GridParams preset;
  // The preset is 3D, with different lags and node counts on each axis, so that a field filled
  // from the wrong axis shows up in the checks below.
  preset.setGeometry3D(10.0, 20.0, 0.5, 30, 40, 7, 0.0, 0.0, 0.0);
  preset.setLocation(100.0, 200.0, -35.0);
  preset.setRotation(-30.0);
  writeFile(file("values.txt"), "1\n2\n3\n");
  ImportGridFileDialog dialog(file("values.txt").string(), nullptr, preset);
  EXPECT_EQ(dialog.GetTitle(), "Import Grid File");
  EXPECT_EQ(dialog.getFormatText(), "UNDEFINED");
  EXPECT_EQ(dialog.getDimensionChoice()->GetStringSelection(), "2D");
  for (NumericControl* field : {dialog.getNzField(), dialog.getDzField(), dialog.getOzField()})
    EXPECT_FALSE(field->IsEnabled());
  EXPECT_EQ(dialog.getNzField()->GetValue(), "7");
  EXPECT_EQ(dialog.getOzField()->GetValue(), "-35");
  // 2D: the location's z is 0 whatever the preset's, the rest comes back as given.
  const GridParams g = dialog.getGridParams();
  EXPECT_EQ(g.getNx(), 30);
  EXPECT_EQ(g.getNy(), 40);
  EXPECT_EQ(g.getNz(), 1);
  EXPECT_DOUBLE_EQ(g.getDy(), 20.0);
  // The preset's DZ of 0.5 is not passed on in 2D: the lag comes back undefined, next to a node
  // count of 1.
  EXPECT_EQ(g.getDz(), QX_UNDEF_REAL);
  EXPECT_DOUBLE_EQ(g.getLocation().get_abscissa(), 100.0);
  EXPECT_DOUBLE_EQ(g.getLocation().get_ordinate(), 200.0);
  EXPECT_EQ(g.getLocation().get_elevation(), 0.0);
  EXPECT_DOUBLE_EQ(g.getRotation(), -30.0);

  // 3D, typed values, then 2D again: the values stay, ignored in 2D.
  dialog.getDimensionChoice()->SetSelection(1);
  // wxChoice::SetSelection sends no event, so the handler that enables or disables the depth
  // fields is called by hand after each change of selection.
  wxCommandEvent choose(wxEVT_CHOICE, 0);
  dialog.onDimensionChoice(choose);
  EXPECT_TRUE(dialog.getDzField()->IsEnabled());
  dialog.getNzField()->SetValue("12");
  dialog.getOzField()->SetValue("-5");
  const GridParams g3 = dialog.getGridParams();
  EXPECT_EQ(g3.getNz(), 12);
  // DZ was not typed here: 0.5 is the preset's value, which the field kept while it was disabled.
  EXPECT_DOUBLE_EQ(g3.getDz(), 0.5);
  EXPECT_DOUBLE_EQ(g3.getLocation().get_elevation(), -5.0);
  dialog.getDimensionChoice()->SetSelection(0);
  dialog.onDimensionChoice(choose);
  EXPECT_FALSE(dialog.getNzField()->IsEnabled());
  EXPECT_EQ(dialog.getNzField()->GetValue(), "12");
  EXPECT_EQ(dialog.getGridParams().getNz(), 1);
}

// A path that does not exist still gives a usable dialog, with the same UNDEFINED text as a file
// whose content is not recognised.
TEST_F(ImportGridDialogTest, ShowsTheDetectedFormat) {
  ImportGridFileDialog cps(gridData("standard_2d.cps").string(), nullptr, GridParams());
  EXPECT_EQ(cps.getFormatText(), "CPS-3");
  ImportGridFileDialog missing(file("none.txt").string(), nullptr, GridParams());
  EXPECT_EQ(missing.getFormatText(), "UNDEFINED");
}

// Needs no fixture: the check takes plain fields and gives back a reason, with no dialog, project
// or file. Each row breaks one rule, or none, and names the part of the reason that must appear.
TEST(ImportGridFields, GeometryIsCheckedBeforeAnyGridIsBuilt) {
  struct Row {
    ImportGridFields fields;
    const char* reason;  // nullptr: accepted
  };
  // The base row holds both ends of the accepted node range, 1 along Ox and 5000 along Oy, so it
  // also proves that the bounds are inclusive.
  ImportGridFields ok;
  ok.nx = 1;
  ok.ny = 5000;
  ok.dx = ok.dy = 0.5;
  ImportGridFields deep = ok;
  deep.threeD = true;
  deep.nx = deep.ny = 5000;
  // 5000 x 5000 x 86 is 2,150,000,000, above 2,147,483,647, while 85 layers would give
  // 2,125,000,000 and fit. The counts along Ox and Oy are each within range, so it is the product
  // that gets the row refused.
  deep.nz = 86;  // 2.15e9 nodes: beyond the readers' cap
  deep.dz = 1.0;
  // Works on a copy of ok, so a row differs from the accepted one by its own change and no change
  // leaks into the next row.
  const auto with = [&ok](auto change) {
    ImportGridFields f = ok;
    change(f);
    return f;
  };
  const Row rows[] = {
      {ok, nullptr},
      {with([](ImportGridFields& f) { f.nx = 0.99; }), "nodes along Ox must be from 1 to 5000"},
      {with([](ImportGridFields& f) { f.ny = 5001; }), "nodes along Oy must be from 1 to 5000"},
      {with([](ImportGridFields& f) { f.nx = QX_UNDEF_REAL; }), "nodes along Ox"},
      {with([](ImportGridFields& f) { f.dx = 0.0; }), "lag along Ox must be above 0"},
      {with([](ImportGridFields& f) { f.dy = -1.0; }), "lag along Oy must be above 0"},
      {with([](ImportGridFields& f) { f.rotation = QX_UNDEF_REAL; }), "grid rotation must be"},
      {with([](ImportGridFields& f) { f.dz = 0.0; }), nullptr},  // 2D: DZ not read
      {with([](ImportGridFields& f) {
         // The same zero DZ that the row above gets accepted in 2D is refused once the grid is 3D.
         f.threeD = true;
         f.dz = 0.0;
       }),
       "lag along Oz"},
      {deep, "more than 2147483647"},
  };
  for (const Row& row : rows) {
    std::string reason;
    const bool accepted = checkImportGridFields(row.fields, reason);
    EXPECT_EQ(accepted, row.reason == nullptr) << reason;
    if (row.reason != nullptr) {
      // A substring is enough, so the rows can quote just the part that identifies the axis and
      // the rule.
      EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    }
  }
}

// ---- The imports ----

class ProjectImportTest : public journal_test::JournalTest {
 protected:
  // As the main window does: a geometry the file lacks is asked through the dialog.
  void SetUp() override {
    JournalTest::SetUp();
    // The asker is set through a free function, not on the project, so TearDown must take it out
    // again or it would still be set for the tests that follow.
    ondal::setGridGeometryAsker(&askImportGridGeometry);
  }
  void TearDown() override {
    ondal::setGridGeometryAsker(nullptr);
    JournalTest::TearDown();
  }
  // EXPECT rather than ASSERT, since a fatal GoogleTest assertion can be used only in a function
  // returning void. A failed create() is therefore reported and the test goes on with the project.
  std::unique_ptr<Project> created() {
    auto p = std::make_unique<Project>(*_simulators.back(), "Ondal", "demo", _folder.string());
    EXPECT_TRUE(p->create());
    return p;
  }
  fs::path prj() const { return _folder / "demo.prj"; }
  // Must be called before the import that raises the box: the answer has to be waiting when the
  // dialog opens.
  void expectBox(const std::string& text) {
    dialogs().expect(
        {DialogKind::Message, "Warning!", wxString::FromUTF8(text), answerWith(wxID_OK)});
  }
};

// The GSLIB file does not carry its geometry, so it goes through the dialog, with the geometry
// given to the import as its preset.
TEST_F(ProjectImportTest, AGslibGridIsStoredUnderItsNameInTheOwnFormat) {
  auto p = created();
  const GridParams geometry = grid2D(6, 4, 25.0, 1000.0, 2000.0);
  GridReal source(geometry);
  // No two nodes share a value, so swapped axes would be caught: node (2, 3) holds 33e-7 and node
  // (3, 2) holds 24e-7.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) source.setValue(i, j, 1e-7 * (1 + i + 10 * j));
  ASSERT_TRUE(source.writeGrid(file("map.gslib").string(), nullptr, QX_GRID_GSLIB, "+X +Y +Z"));
  // OK without touching a field accepts the preset, here the true 6 by 4 geometry.
  dialogs().expect({DialogKind::Other, "Import Grid File", "", answerWith(wxID_OK)});
  wxString name;
  ASSERT_TRUE(p->importErodibility(file("map.gslib").string(), name, &geometry));
  EXPECT_EQ(name, "map.gslib");
  const fs::path stored = prj() / "erodibility" / "map.gslib";
  // The stored file keeps its .gslib name while its content is now TGX, so the extension says
  // nothing about the format of a file in the project.
  EXPECT_EQ(detectGridFormat(stored.string()), QX_GRID_TGX);
  GridReal back;
  ASSERT_TRUE(back.readGrid(stored.string()));
  ASSERT_EQ(back.getNx(), 6);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      double v = 0.0;
      ASSERT_TRUE(back.getValue(i, j, v));
      EXPECT_DOUBLE_EQ(v, 1e-7 * (1 + i + 10 * j));
    }
  // The project's own copy imported again stays byte for byte, without a dialog.
  const std::string bytes = readFile(stored);
  // Source and target are the same file here. Opening the target for writing before the source is
  // read would empty it.
  ASSERT_TRUE(p->importErodibility(stored.string(), name));
  EXPECT_EQ(readFile(stored), bytes);
  EXPECT_FALSE(fs::exists(stored.string() + ".tmp"));
}

// Three ways to fail on the same source: fields that the check refuses, a cancelled dialog, and a
// geometry that passes the check but does not match the file.
TEST_F(ProjectImportTest, ARefusedOrCancelledGeometryWritesNothing) {
  auto p = created();
  GridReal source(grid2D(6, 4, 25.0, 0.0, 0.0));
  source.fill(2.0);
  ASSERT_TRUE(source.writeGrid(file("t.gslib").string(), nullptr, QX_GRID_GSLIB, "+X +Y +Z"));
  const fs::path stored = prj() / "tectonic" / "t.gslib";
  // A file already under the target name makes any early write visible: it must still hold this
  // text after all three failures.
  writeFile(stored, "the file of that name before");
  const GridParams empty;  // node counts 0
  dialogs().expect({DialogKind::Other, "Import Grid File", "", answerWith(wxID_OK)});
  // Both node counts are 0, but the reason names Ox alone: one reason is reported, not a list.
  expectBox("Error: Error while converting tecto file: " + file("t.gslib").string() +
            "The number of nodes along Ox must be from 1 to 5000");
  wxString name;
  EXPECT_FALSE(p->importTectonic(file("t.gslib").string(), name, &empty));
  dialogs().verify();
  // No message box is queued after the cancel, because cancelling is the user's choice and is not
  // reported as an error.
  dialogs().expect({DialogKind::Other, "Import Grid File", "", answerWith(wxID_CANCEL)});
  EXPECT_FALSE(p->importTectonic(file("t.gslib").string(), name, &empty));
  dialogs().verify();
  // A geometry that does not fit the file: the reader's reason.
  const GridParams wrong = grid2D(7, 4, 25.0, 0.0, 0.0);
  // 7 x 4 asks for 28 values where the file holds the 24 of a 6 x 4 grid. The fields are valid in
  // themselves, so the mismatch comes out when the file is read.
  dialogs().expect({DialogKind::Other, "Import Grid File", "", answerWith(wxID_OK)});
  expectBox("Error: Error while converting tecto file: " + file("t.gslib").string() +
            "Invalid GSLIB file: wrong number of values!");
  EXPECT_FALSE(p->importTectonic(file("t.gslib").string(), name, &wrong));
  EXPECT_EQ(readFile(stored), "the file of that name before");
  EXPECT_FALSE(fs::exists(stored.string() + ".tmp"));
}

// No geometry is passed and no import dialog is queued, as both formats bring their own. The TGX
// file is copied unchanged, while the CPS-3 one is converted under its old name.
TEST_F(ProjectImportTest, OwnFormatAndCps3NeverAskAGeometry) {
  auto p = created();
  wxString name;
  ASSERT_TRUE(p->importTopography(gridData("block_3d.tgx").string(), name));
  EXPECT_EQ(readFile(prj() / "topography" / "block_3d.tgx"), readFile(gridData("block_3d.tgx")));
  ASSERT_TRUE(p->importFlattening(gridData("standard_2d.cps").string(), name));
  EXPECT_EQ(name, "standard_2d.cps");
  EXPECT_EQ(detectGridFormat((prj() / "flattening" / "standard_2d.cps").string()), QX_GRID_TGX);
  // Empty files fail without a box; an unknown format says so.
  writeFile(file("empty.tgx"), "");
  EXPECT_FALSE(p->importErodibility(file("empty.tgx").string(), name));
  EXPECT_FALSE(p->importCenterline(file("empty.tgx").string(), name));
  EXPECT_FALSE(fs::exists(prj() / "centerline" / "empty.tgx"));
  writeFile(file("junk.txt"), "hello\nworld\n");
  expectBox("Error: Unknown emap file format: " + file("junk.txt").string());
  EXPECT_FALSE(p->importErodibility(file("junk.txt").string(), name));
  // A closed project imports nothing.
  Project closed(*_simulators.back(), "Ondal", "other", _folder.string());
  // The very file that the open project accepted above, so the refusal comes from the state of the
  // project, which was neither created nor opened.
  EXPECT_FALSE(closed.importTopography(gridData("block_3d.tgx").string(), name));
}

TEST_F(ProjectImportTest, ASurfaceThatDoesNotCoverTheDomainIsRefusedWithBothExtents) {
  auto p = created();
  // The Domain page's grid: 10 by 10 nodes 10 m apart, X and Y from 0 to 90 m.
  const GridParams domain = grid2D(10, 10, 10.0, 0.0, 0.0);
  struct Row {
    const char* name;
    GridParams surface;
    const char* extent;  // nullptr: imported
  };
  // An extent runs from the first node to the last: wider.tgx goes from -20 to -20 + 29 x 5 = 125
  // m. short2.tgx ends at 70 m, two 10 m nodes before the domain's 90 m, and passes; short3.tgx
  // ends at 60 m, three nodes before it, and is refused.
  const Row rows[] = {
      {"same.tgx", grid2D(10, 10, 10.0, 0.0, 0.0), nullptr},
      {"wider.tgx", grid2D(30, 30, 5.0, -20.0, -20.0), nullptr},
      // Two nodes short: a node's value is taken within two nodes of it, as at a launch.
      {"short2.tgx", grid2D(8, 10, 10.0, 0.0, 0.0), nullptr},
      {"short3.tgx", grid2D(7, 10, 10.0, 0.0, 0.0), "X from 0 to 60 m, Y from 0 to 90 m"},
      {"away.tgx", grid2D(10, 10, 10.0, 500.0, 0.0), "X from 500 to 590 m, Y from 0 to 90 m"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GridReal surface(row.surface);
    surface.fill(1.0);
    const fs::path source = file(row.name);
    ASSERT_TRUE(surface.writeGrid(source.string(), nullptr, QX_GRID_TGX, "+Y +X +Z"));
    if (row.extent != nullptr)
      expectBox("Error: The surface " + source.string() +
                " does not cover the domain.\nSurface: " + row.extent +
                ".\nDomain: X from 0 to 90 m, Y from 0 to 90 m.\nThe surface is not imported.");
    wxString name;
    // The result, the box and the stored file must agree for each row: a refused surface gives
    // false, one box and no file in the project.
    EXPECT_EQ(p->importTopography(source.string(), name, &domain), row.extent == nullptr);
    dialogs().verify();
    EXPECT_EQ(fs::exists(prj() / "topography" / row.name), row.extent == nullptr);
  }
  // A file that does not read as a grid is refused at import too.
  writeFile(file("broken.tgx"), readFile(file("same.tgx")).substr(0, 40));
  // broken.tgx is the first 40 bytes of same.tgx, which the loop above wrote and imported, so the
  // cut is what makes it fail. This part depends on the loop having run.
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Error: Error while converting topo file: " + file("broken.tgx").string(),
                    answerWith(wxID_OK)});
  wxString name;
  EXPECT_FALSE(p->importTopography(file("broken.tgx").string(), name, &domain));
  dialogs().verify();
  EXPECT_FALSE(fs::exists(prj() / "topography" / "broken.tgx"));
}

// The content is not parsed at import, so any non-empty text is taken. The second import reads the
// project's own copy, which must survive being both source and target.
TEST_F(ProjectImportTest, ACenterlineIsCopiedByteForByte) {
  auto p = created();
  writeFile(file("axis.txt"), "any content\n");
  wxString name;
  ASSERT_TRUE(p->importCenterline(file("axis.txt").string(), name));
  EXPECT_EQ(name, "axis.txt");
  EXPECT_EQ(readFile(prj() / "centerline" / "axis.txt"), "any content\n");
  ASSERT_TRUE(p->importCenterline((prj() / "centerline" / "axis.txt").string(), name));
  EXPECT_EQ(readFile(prj() / "centerline" / "axis.txt"), "any content\n");
}

// The slash and the space of a well name become underscores in the file name, so different wells
// can end up with the same one. The name written inside the stored file is what still tells them
// apart.
TEST_F(ProjectImportTest, ALasWellIsStoredUnderTheSafeFormOfItsName) {
  auto p = created();
  const fs::path las = fs::path(ONDAL_TEST_DATA_DIR) / "las";
  const std::string log = readFile(las / "example.las");
  const std::string trajectory = (las / "example_trajectory.txt").string();
  struct Row {
    const char* well;
    const char* file;
  };
  for (const Row& row : {Row{"W1", "W1"}, Row{"15/9-F-11 A", "15_9-F-11_A"}}) {
    std::string text = log;
    // Puts the row's name in place of the 9 characters of EXAMPLE-1. If the sample log lost that
    // text, find would give npos and replace would throw.
    text.replace(text.find("EXAMPLE-1"), 9, row.well);
    writeFile(file("w.las"), text);
    wxString name;
    ASSERT_TRUE(p->importWell(file("w.las").string(), trajectory, name)) << row.well;
    EXPECT_EQ(name, row.file);
    const std::string stored = readFile(prj() / "wells" / row.file);
    // The original name, slash and space included, must remain in the file, since the file name
    // cannot be turned back into it.
    EXPECT_NE(stored.find(row.well), std::string::npos);
    Core core(row.file);
    EXPECT_TRUE(core.readWellFile((prj() / "wells" / row.file).string()));
    EXPECT_EQ(core.getSamples().size(), 2u);  // three depths, two intervals
  }
  // Another well whose name has the same safe form takes the next suffix; the same well
  // imported again replaces its file.
  for (const Row& row : {Row{"15/9-F-11/A", "15_9-F-11_A_2"}, Row{"15/9-F-11 A", "15_9-F-11_A"}}) {
    // 15/9-F-11/A also becomes 15_9-F-11_A, which another well holds, so it gets _2. The second
    // row then brings back the first well while both files exist, and must find its own file
    // again.
    std::string text = log;
    text.replace(text.find("EXAMPLE-1"), 9, row.well);
    writeFile(file("w.las"), text);
    wxString name;
    ASSERT_TRUE(p->importWell(file("w.las").string(), trajectory, name)) << row.well;
    EXPECT_EQ(name, row.file);
  }
  // Importing a known well again must not use up a further suffix.
  EXPECT_FALSE(fs::exists(prj() / "wells" / "15_9-F-11_A_3"));
  // Without WELL, or without its trajectory.
  std::string text = log;
  // Erases from the space before WELL up to and including the end of that line, hence the + 1, so
  // the rest of the header stays intact.
  text.erase(text.find(" WELL."), text.find('\n', text.find(" WELL.")) - text.find(" WELL.") + 1);
  writeFile(file("nowell.las"), text);
  expectBox("Warning: Wrong format or file not found: " + file("nowell.las").string());
  // The name is an output of a successful import: on failure the caller's value must be left as it
  // was.
  wxString name = "kept";
  EXPECT_FALSE(p->importWell(file("nowell.las").string(), trajectory, name));
  EXPECT_EQ(name, "kept");
  dialogs().verify();
  // w.las still holds the well that the last loop imported without trouble, so the missing
  // trajectory is the one cause of this failure.
  expectBox("Error: Error reading well file: " + file("w.las").string() + "\n");
  EXPECT_FALSE(p->importWell(file("w.las").string(), file("none.txt").string(), name));
}

}  // namespace
