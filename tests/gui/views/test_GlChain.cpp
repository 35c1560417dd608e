// The GL chain of the desktop program under the test display: a canvas of the program's
// pixel format, a compatibility context, the depth test, freeglut's bitmap text and the
// read-back of the back buffer.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include "GuiHarness.h"
#include "gui/views/GlCanvasFormat.h"

namespace {

using ondal::test::GuiTest;
using ondal::test::pumpUntil;

class GlChainTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _frame = new wxFrame(nullptr, wxID_ANY, "GL chain");
    _canvas = new wxGLCanvas(_frame, ondal::canvasAttributes(), wxID_ANY, wxDefaultPosition,
                             wxSize(200, 160));
    _frame->SetClientSize(200, 160);
    _frame->Show();
    ASSERT_TRUE(pumpUntil([this] { return _canvas->IsShownOnScreen(); }));
    _context = std::make_unique<wxGLContext>(_canvas);
    ASSERT_TRUE(_context->IsOK());
    ASSERT_TRUE(_canvas->SetCurrent(*_context));
    _width = _canvas->GetClientSize().x;
    _height = _canvas->GetClientSize().y;
    glViewport(0, 0, _width, _height);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    _context.reset();
    GuiTest::TearDown();
  }

  wxFrame* _frame = nullptr;
  wxGLCanvas* _canvas = nullptr;
  std::unique_ptr<wxGLContext> _context;
  int _width = 0;
  int _height = 0;
};

void quad(double x0, double y0, double x1, double y1, double z) {
  glBegin(GL_QUADS);
  glVertex3d(x0, y0, z);
  glVertex3d(x1, y0, z);
  glVertex3d(x1, y1, z);
  glVertex3d(x0, y1, z);
  glEnd();
}

TEST_F(GlChainTest, TheCanvasHasTheProgramsPixelFormat) {
  GLint depthBits = 0;
  GLint doubleBuffer = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
  EXPECT_GE(depthBits, 24) << "a depth buffer of at least 24 bits";
  EXPECT_EQ(doubleBuffer, 1);
}

TEST_F(GlChainTest, TheNearerOfTwoOverlappingQuadsIsSeen) {
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The red quad is nearer (z = -2 is in front of z = -6 for an eye looking down -z) and is
  // drawn first: only the depth test keeps it in front of the blue one.
  glColor3f(1.f, 0.f, 0.f);
  quad(-0.8, -0.8, 0.3, 0.3, -2.0);
  glColor3f(0.f, 0.f, 1.f);
  quad(-0.3, -0.3, 0.8, 0.8, -6.0);
  const wxImage image = ondal::test::readBackBuffer(*_canvas);
  _canvas->SwapBuffers();
  ASSERT_EQ(image.GetWidth(), _width);
  ASSERT_EQ(image.GetHeight(), _height);
  // Pixels from normalised coordinates; the image's first row is the top one.
  const auto pixel = [&](double x, double y) {
    const int column = static_cast<int>((x + 1.0) / 2.0 * _width);
    const int row = static_cast<int>((1.0 - (y + 1.0) / 2.0) * _height);
    return wxColour(image.GetRed(column, row), image.GetGreen(column, row),
                    image.GetBlue(column, row));
  };
  EXPECT_EQ(pixel(0.0, 0.0), wxColour(255, 0, 0)) << "the overlap shows the nearer quad";
  EXPECT_EQ(pixel(-0.6, -0.6), wxColour(255, 0, 0));
  EXPECT_EQ(pixel(0.6, 0.6), wxColour(0, 0, 255));
  EXPECT_EQ(pixel(0.9, -0.9), wxColour(0, 0, 0));
}

TEST_F(GlChainTest, FreeglutBitmapTextDrawsPixels) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, _width, 0, _height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1.f, 1.f, 1.f);
  glRasterPos2i(10, 10);
  for (const char c : std::string("Ondal 8x13")) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
  const wxImage image = ondal::test::readBackBuffer(*_canvas);
  _canvas->SwapBuffers();
  // Ten characters of 8 by 13 pixels from (10, 10), counted from the bottom.
  int lit = 0;
  int litOutside = 0;
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) {
      const bool on = image.GetRed(x, y) > 128;
      const int fromBottom = _height - 1 - y;
      const bool inText = x >= 10 && x < 10 + 10 * 8 && fromBottom >= 7 && fromBottom < 10 + 13;
      if (on && inText) ++lit;
      if (on && !inText) ++litOutside;
    }
  }
  EXPECT_GT(lit, 60);
  EXPECT_EQ(litOutside, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
