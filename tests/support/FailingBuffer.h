#pragma once
// A vertex buffer whose locks all fail; every other call goes to the real buffer it wraps, which
// it owns. It never reaches the device, which knows only its own buffers. Header only: the shared
// support library links no graphics.
#include "platform/d3d/D3D9.h"

namespace lwtest {

class FailingBuffer : public IDirect3DVertexBuffer9 {
 public:
  explicit FailingBuffer(IDirect3DVertexBuffer9* inner) : m_inner(inner) {}
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    if (--m_refs > 0) return m_refs;
    m_inner->Release();
    delete this;
    return 0;
  }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return m_inner->GetDevice(device); }
  D3DRESOURCETYPE GetType() override { return m_inner->GetType(); }
  HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT Unlock() override { return m_inner->Unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override { return m_inner->GetDesc(desc); }

 private:
  IDirect3DVertexBuffer9* m_inner;
  ULONG m_refs = 1;
};

}  // namespace lwtest
