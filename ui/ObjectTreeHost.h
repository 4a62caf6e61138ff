#pragma once
// What the object tree bar asks of the layers above it: the view's camera and device, which it
// points at the chosen object, and a frame after an edit. The document implements it; tests fake
// it.
class CMapCamera;
class IDirect3DDevice9;

class ObjectTreeHost {
 public:
  virtual ~ObjectTreeHost() = default;
  virtual CMapCamera* GetCamera() = 0;
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual void RenderView() = 0;
};
