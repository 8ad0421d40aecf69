// The kept layer's GL memory: a framebuffer object of the viewport's size with a colour and a
// depth buffer, held upside down against the framebuffer frames are drawn in, so that llvmpipe
// copies colour and depth between the two as memory.
#pragma once

class GlLayerBuffers {
  public:
    // The framebuffer at least `width` x `height`, made or made anew. False when the GL cannot
    // give it (incomplete, or out of memory); nothing is held then.
    bool prepare(int width, int height);

    unsigned kept() const { return keptName; }

    // Deletes it on the context in use; forget() only forgets it (its context is gone).
    void release();
    void forget();

    // Makes every prepare() fail, as a GL out of memory would: how tests reach the fall-back.
    static void forceFailure(bool fail);

  private:
    unsigned keptName = 0;
    unsigned colorTexture = 0;
    unsigned depthRenderbuffer = 0;
    int width = 0, height = 0;
};

// Copies colour and depth from rows 0 to `height` of one framebuffer into the same rows of another,
// turned upside down (the kept copy is held so). Leaves `to` bound for drawing, `from` for reading.
void blitLayer(unsigned from, unsigned to, int width, int height);

// The depth format (a GLenum) of the framebuffer bound for drawing, for buffers whose depth must
// copy to and from it, or decide as its depth test did.
unsigned frameDepthFormat();
