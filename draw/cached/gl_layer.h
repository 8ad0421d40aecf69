// The kept layer's GL memory: a framebuffer object of the viewport's size with a colour and a
// depth buffer, the depth of the framebuffer frames are drawn in, so that colour and depth copy
// between the two exactly.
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
    unsigned renderbuffers[2] = {0, 0}; // colour and depth
    int width = 0, height = 0;
};

// Copies colour and depth from (0, 0) to (width, height) of one framebuffer into another. Leaves
// `to` bound for drawing, `from` for reading.
void blitLayer(unsigned from, unsigned to, int width, int height);
