#include "app/MapView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cstdio>
#include <cstring>

#include "app/MapDoc.h"
#include "app/RepeatedBoxFilter.h"
#include "app/ViewStates.h"
#include "mob/Mob.h"
#include "platform/ui/Dispatch.h"
#include "platform/win/Timer.h"
#include "render/ArcBall.h"
#include "render/Camera.h"
#include "render/TextureFont.h"
#include "services/Error.h"
#include "services/FrameTimer.h"
#include "terrain/Terrain.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kNear = 2.0f;
constexpr float kFar = 1000.0f;

}  // namespace

CMapView::CMapView(QWidget* parent)
    : QWidget(parent),
      m_camera(std::make_unique<CMapCamera>()),
      m_arcBall(std::make_unique<CArcBall>()),
      m_font(std::make_unique<CTextureFont>("Arial", 8, 4)) {
  // paintEvent covers the whole widget, with the frame or with black, so Qt need not erase the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends mouse moves only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // The filter sits on the application because eventFilter has to see other windows being hidden,
  // not just events of this widget.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

CMapView::~CMapView() {
  // The font made its objects with this device, so it goes before the device is released, and the
  // device before the interface that created it.
  m_font.reset();
  if (m_device) m_device->Release();
  if (m_d3d) m_d3d->Release();
}

void CMapView::OnInitialUpdate() {
  if (!m_device) {
    InitD3D();
    SetupScene();
  }
}

int CMapView::InitD3D() {
  m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!m_d3d) throw Error("Not installed DirectX 9.0c");
  m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_displayMode);

  m_presentParameters = D3DPRESENT_PARAMETERS{};
  m_presentParameters.BackBufferFormat = m_displayMode.Format;
  m_presentParameters.BackBufferCount = 1;
  m_presentParameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  m_presentParameters.hDeviceWindow = D3DPresentWindow(this);
  m_presentParameters.Windowed = TRUE;
  m_presentParameters.EnableAutoDepthStencil = TRUE;
  m_presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
  m_presentParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  // Width and height stay 0: the device takes the client size and reports it back.
  const HRESULT result =
      m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DPresentWindow(this),
                          D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_presentParameters, &m_device);
  if (FAILED(result)) throw Error("Failed to create device", "MapView", __LINE__, result);

  SetViewDeviceStates(m_device, m_mipLodBias);
  return 0;
}

void CMapView::SetupScene() {
  m_font->InitDeviceObjects(m_device);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  m_device->SetTransform(D3DTS_WORLD, &identity);
  const float aspect =
      float(m_presentParameters.BackBufferWidth) / float(m_presentParameters.BackBufferHeight);
  m_camera->SetProjection(kPi / 4, aspect, kNear, kFar);
  m_device->SetTransform(D3DTS_PROJECTION, &m_camera->GetProjectionMatrix());
  m_camera->SetView(0, 0, 50, 0, 50, 0, 0, 0, 1);
  m_device->SetTransform(D3DTS_VIEW, &m_camera->GetViewMatrix());
}

void CMapView::OnSize(int cx, int cy) {
  // The size is recorded even while there is no device; only the projection and the arc ball wait
  // for one.
  m_clientWidth = cx;
  m_clientHeight = cy;
  // A window shrunk to no height has no aspect; the projection stays as it was.
  if (!m_device || cx <= 0 || cy <= 0) return;
  m_camera->SetProjection(kPi / 4, float(cx) / float(cy), kNear, kFar);
  m_device->SetTransform(D3DTS_PROJECTION, &m_camera->GetProjectionMatrix());
  m_arcBall->SetWindowSize(cx, cy, 0.9f);
}

void CMapView::OnMesh() {
  if (!m_device) return;
  m_wireframe = !m_wireframe;
  Render();
}

void CMapView::OnPaint() {
  if (m_device) Render();
}

int CMapView::Render() {
  if (m_rendering) return 0;
  m_rendering = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{m_rendering};

  const QPoint cursor = mapFromGlobal(QCursor::pos());
  m_cursorPoint = POINT{cursor.x(), cursor.y()};
  m_device->SetCursorPosition(m_cursorPoint.x, m_cursorPoint.y, 0);

  CTerrain* terrain = m_document ? m_document->GetLoadedTerrain() : nullptr;
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kViewClearColour, 1.0f, 0);
  m_device->BeginScene();
  CFrameTimer& timer = GetFrameTimer();
  timer.Tick();
  const DWORD start = timeGetTime();
  SetViewFrameStates(m_device, m_wireframe);
  DrawScene(terrain);
  m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  const DWORD drawTime = timeGetTime() - start;

  const double frequency = double(timer.frequency);
  const double delta = double(timer.delta);
  const double rate = delta != 0 ? 1.0 / (delta / frequency) : 0.0;
  const double seconds = double(timer.accumulated) / frequency;
  std::memset(m_statusLine, 0, sizeof m_statusLine);
  std::snprintf(m_statusLine, sizeof m_statusLine, "<%dms> <%.2f> <%.2f>", int(drawTime), seconds,
                rate);
  m_font->DrawText(2, 0, 0xFFFFFFFF, m_statusLine, 0);
  m_font->DrawText(2, 15, 0xFF0000FF, m_objectInfo, 0);
  m_font->DrawText(2, 30, 0xFF0000FF, m_cursorText, 0);
  m_device->EndScene();
  m_device->Present(nullptr, nullptr, nullptr, nullptr);
  return 0;
}

// The terrain's drawing reports some failures by showing a box and going on; they would come back
// with every frame, so each is shown once for a terrain (the document resets the filter with each
// new one).
void CMapView::DrawScene(CTerrain* terrain) {
  RepeatedBoxFilter::Scope once(m_drawFailures);
  if (terrain) terrain->Draw();
  // -- objects: the loaded object set after the terrain --
  Mob* objects = m_document ? m_document->GetMob() : nullptr;
  if (objects && objects->IsLoaded()) objects->Render();
  // -- end objects --
}

SIZE CMapView::ClientSize() const { return SIZE{width(), height()}; }

void CMapView::OnPresent(const QImage& frame) {
  // Every frame has the back buffer's size: it is copied into the last one's image, which
  // needs no new allocation (bits() detaches first if someone still shares that image).
  if (m_frame.size() == frame.size() && m_frame.format() == frame.format() &&
      m_frame.bytesPerLine() == frame.bytesPerLine())
    std::memcpy(m_frame.bits(), frame.constBits(), static_cast<std::size_t>(frame.sizeInBytes()));
  else
    m_frame = frame.copy();
  // During a paint, paintEvent draws m_frame itself right after this, so asking for another paint
  // would only repeat the work.
  if (m_inPaint) return;
  m_showPending = true;
  update();
}

void CMapView::paintEvent(QPaintEvent*) {
  // Tells OnPresent that a frame finished from here on belongs to this paint.
  m_inPaint = true;
  if (m_showPending)
    m_showPending = false;  // this paint only shows a frame that was already drawn
  else
    winui::Dispatch([this] { OnPaint(); });
  m_inPaint = false;
  QPainter painter(this);
  // Until the first frame has been presented there is no picture, and the area is filled black.
  if (m_frame.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(rect(), m_frame);
}

bool CMapView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    // Only other top-level windows count; a hidden child widget or the view's own window asks for
    // nothing. As update() is called without setting m_showPending, the paint draws a new frame
    // unless one is already waiting to be shown.
    if (widget->isWindow() && widget != window()) update();
  }
  // The event is only watched, so it always goes on to its receiver.
  return false;
}

void CMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  winui::Dispatch([this, event] { OnSize(event->size().width(), event->size().height()); });
}
