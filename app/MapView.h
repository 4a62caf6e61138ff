#pragma once
// The one view: its whole client area is the device's swap chain. The program has no render
// loop: a frame is drawn on a paint request and whenever an input event, a command or an edit asks
// for one, and the device's Present hands the finished frame to this widget, which paints it
// stretched over its client area.
#include <QImage>
#include <QWidget>
#include <memory>

#include "app/RepeatedBoxFilter.h"
#include "app/ViewStates.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "platform/ui/Input.h"
#include "platform/win/Types.h"

class CMapCamera;
class CArcBall;
class CTextureFont;
class CMapDoc;
class CTerrain;
class CLandEditBar;

class CMapView : public QWidget, public D3DPresentSink {
 public:
  explicit CMapView(QWidget* parent = nullptr);
  ~CMapView() override;
  CMapView(const CMapView&) = delete;
  CMapView& operator=(const CMapView&) = delete;

  void SetDocument(CMapDoc* document) { m_document = document; }
  CMapDoc* GetDocument() const { return m_document; }

  // Creates the device and the scene the first time; a later initial update keeps them.
  void OnInitialUpdate();
  int InitD3D();
  void SetupScene();
  // Draws one frame; needs the device.
  int Render();
  void OnPaint();
  void OnSize(int cx, int cy);
  // "Mesh": flips between solid and wireframe fill and draws.
  void OnMesh();

  bool HasDevice() const { return m_device != nullptr; }
  IDirect3DDevice9* GetDevice() const { return m_device; }
  CMapCamera* GetCamera() const { return m_camera.get(); }
  CArcBall* GetArcBall() const { return m_arcBall.get(); }
  BOOL IsWireframe() const { return m_wireframe; }
  const char* GetStatusLine() const { return m_statusLine; }
  char* GetObjectInfo() { return m_objectInfo; }
  char* GetCursorText() { return m_cursorText; }
  POINT GetCursorPoint() const { return m_cursorPoint; }
  // Draw failures are shown once per terrain; the document calls this when it makes a new one.
  void ForgetDrawFailures() { m_drawFailures.Reset(); }
  // The last frame that Present handed over, as drawn (before stretching).
  const QImage& GetPresentedFrame() const { return m_frame; }

  // Input (MapViewInput.cpp). The ray through a client point of the view, or through its centre
  // without one; its direction is not normalised and grows with the length.
  void GetPickRay(D3DXVECTOR3* origin, D3DXVECTOR3* direction, const POINT* point, float length);
  // Camera strafing (left button) or turning (right button) once the mouse has moved more than
  // 5 pixels from where the camera last moved.
  void DragCamera(UINT flags, int x, int y);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnMouseWheel(UINT flags, short delta, POINT point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  POINT GetDragOrigin() const { return m_dragOrigin; }
  int GetChosenPage() const { return m_chosenPage; }
  int GetChosenTile() const { return m_chosenTile; }
  float GetMipLodBias() const { return m_mipLodBias; }
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }
  BOOL IsShiftHeld() const { return m_shiftHeld; }

 protected:
  void OnPresent(const QImage& frame) override;
  SIZE ClientSize() const override;
  void paintEvent(QPaintEvent* event) override;
  // A window that closes over the view leaves its place to be painted again, as the system does
  // for the windows beneath; Qt would only copy back its last picture.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void DrawScene(CTerrain* terrain);

  CMapDoc* m_document = nullptr;
  std::unique_ptr<CMapCamera> m_camera;
  POINT m_cursorPoint;
  char m_objectInfo[90] = {};
  IDirect3D9* m_d3d = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  D3DPRESENT_PARAMETERS m_presentParameters{};
  D3DDISPLAYMODE m_displayMode{};
  std::unique_ptr<CArcBall> m_arcBall;
  float m_mipLodBias = kViewStartMipLodBias;
  char m_statusLine[128] = {};
  char m_cursorText[32] = {};
  std::unique_ptr<CTextureFont> m_font;
  BOOL m_wireframe = FALSE;
  int m_clientWidth = 0;
  int m_clientHeight = 0;

  QImage m_frame;
  bool m_inPaint = false;
  bool m_showPending = false;
  // A frame's boxes run their own event loop; a paint from there draws no nested frame.
  bool m_rendering = false;
  // Draw failures that are only shown come back on every frame: each is shown once per terrain.
  RepeatedBoxFilter m_drawFailures;

  // Input (MapViewInput.cpp).
  void SetViewTransform();
  void RenderFrame();
  void RefreshCursorPoint();
  void CameraToolMove(UINT flags, POINT point);
  void LandToolMove(CLandEditBar& land, int tool, int surface, UINT flags, POINT point,
                    CTerrain* terrain, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction);
  void TextureTileMove(CLandEditBar& land, int surface, UINT flags, CTerrain* terrain,
                       const D3DXVECTOR3& origin, const D3DXVECTOR3& direction);
  // The seam of the object tools (Object, Patrol point, Patrol settings).
  void ObjectToolMove(int tool, UINT flags, POINT point, CTerrain* terrain,
                      const D3DXVECTOR3& origin, const D3DXVECTOR3& direction);
  // Set by the Shift key-down, cleared by any key-up.
  BOOL m_shiftHeld = FALSE;
  // Shared by every camera drag; both 0 at start.
  POINT m_dragOrigin{0, 0};
  // The texture-tile tool's page and tile in the page, kept between events; -1 is none.
  int m_chosenPage = 0;
  int m_chosenTile = 0;
  // The texture-tile tool's invalid-argument box (a page past the map's pages) has been shown
  // since the last button press: it comes once per press, not with every mouse move.
  bool m_tileRefusalShown = false;
  winui::DoubleClickDetector m_doubleClicks;
};
