// The WebGL2 back end: a second short executor of the cached path's frame plan (frame_plan.h).
// The seam's calls go to the plan; the parts it hands out are drawn from the kept meshes in WebGL
// buffers or from the frame's stream, one call
// for each run, under shaders that compute the fixed-function lighting the program's GL state asks
// for. WebGL draws triangles, lines and fans only: the strips and quadrilaterals of shapes cut by
// the view's sides are cut into triangles here as the GL cuts them. Shapes the plan cannot place
// are tessellated and drawn here under the projection itself. A frame is drawn into a framebuffer
// of our own (colour and 24-bit depth) and its colour copied onto the canvas at its end: WebGL
// copies depth only between framebuffers of one depth format, and the kept layer's copies of
// colour and depth go between two of ours. It is drawn there upside down and turned over by that
// copy, so that its rows run top first as a window's do on the desktop (see `upsideDown`).
#include "draw/web/webgl_backend.h"

#include "draw/cached/clip_view.h"
#include "draw/cached/frame_plan.h"
#include "draw/cached/gl_matrix.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cached/shape_key.h"
#include "draw/web/gl_projection.h"

#include <GLES3/gl3.h> // Required for: WebGL2, as Emscripten offers it
#include <algorithm>   // Required for: max
#include <cstddef>     // Required for: offsetof
#include <cstdint>     // Required for: uint32_t
#include <cstring>     // Required for: memcmp, memcpy
#include <vector>      // Required for: the indices cut into triangles

namespace {

// GL 1.x lighting, vertex by vertex, as the program's fixed state sets it up (draw/gl_state_gl.cpp):
// the default material (ambient 0.2, diffuse 0.8) with a white specular and shininess 80, the
// default scene ambient 0.2, no emission, a viewer at infinity, one-sided, normals as given (no
// normalising), no attenuation. Light positions are the eye coordinates the program gives them
// under the identity: light 0 and light 1 positional, lights 2 and 3 their default direction
// (0, 0, 1). Light 0 is white in all three colours; light 1 takes the element's colour in all
// three; lights 2 and 3 have only a diffuse 0.3. The sum is clamped, and shading is smooth.
//
// Positions come in the clip view's frame: uClip takes them to the clip coordinates (a diagonal of
// powers of two, exact, or the projection where no clip view could be made) and uEye to the eye
// coordinates lighting uses; normals are multiplied by the diagonal of the normal matrix the GL
// derives from that model-view (glNormalScale).
const char* const vertexShaderSource = R"(#version 300 es
precision highp float;
in vec4 aPosition;
in vec3 aNormal;
uniform mat4 uClip;
uniform mat4 uEye;
uniform vec3 uNormalScale;
uniform vec3 uLight1;
uniform vec4 uLightsOn;
out vec4 vColor;

const float materialAmbient = 0.2;
const float materialDiffuse = 0.8;
const float shininess = 80.0;

// One light's share added to `colour` as the GL's own program adds it: the products of the
// light's and the material's colours first, then ambient, diffuse and specular in that order.
vec3 addLight(vec3 colour, vec3 toLight, vec3 normal, vec3 ambient, vec3 diffuse, vec3 specular) {
    vec3 l = toLight * inversesqrt(dot(toLight, toLight));
    vec3 halfway = l + vec3(0.0, 0.0, 1.0);
    halfway = halfway * inversesqrt(dot(halfway, halfway));
    float lambert = dot(normal, l);
    float highlight = lambert > 0.0 ? pow(max(dot(normal, halfway), 0.0), shininess) : 0.0;
    colour = ambient * materialAmbient + colour;
    colour = max(lambert, 0.0) * (diffuse * materialDiffuse) + colour;
    return highlight * specular + colour;
}

void main() {
    gl_Position = uClip * aPosition;
    vec3 eye = (uEye * aPosition).xyz;
    vec3 normal = aNormal * uNormalScale;
    vec3 colour = vec3(0.2 * materialAmbient);
    if (uLightsOn.x > 0.5) {
        colour = addLight(colour, vec3(-5.0, -2.0, 5.0) - eye, normal, vec3(1.0), vec3(1.0), vec3(1.0));
    }
    if (uLightsOn.y > 0.5) {
        colour = addLight(colour, vec3(-5.0, 2.0, 5.0) - eye, normal, uLight1, uLight1, uLight1);
    }
    if (uLightsOn.z > 0.5) {
        colour = addLight(colour, vec3(0.0, 0.0, 1.0), normal, vec3(0.0), vec3(0.3), vec3(0.0));
    }
    if (uLightsOn.w > 0.5) {
        colour = addLight(colour, vec3(0.0, 0.0, 1.0), normal, vec3(0.0), vec3(0.3), vec3(0.0));
    }
    vColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
)";

const char* const fragmentShaderSource = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// A run to draw: from which vertices, with which indices, where.
enum class Source { stream, kept };

// The kept meshes in WebGL memory: one vertex and one index buffer, filled from the front and grown
// inside GL memory. The desktop's buffers (gl_buffers.h) make a larger buffer through the copy
// target; WebGL fixes a buffer's use at its first binding and refuses an index buffer made that
// way, so each buffer here is first bound to its own target.
struct KeptBuffers {
    GLuint buffer[2] = {0, 0};   // vertices, indices
    size_t capacity[2] = {0, 0}; // bytes
    size_t fill[2] = {0, 0};     // vertices, indices
    static constexpr GLenum target[2] = {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER};
    static constexpr size_t size[2] = {sizeof(MeshVertex), sizeof(uint32_t)};

    // Room for `more` bytes more in buffer `which`; false when WebGL runs out of memory.
    bool reserve(int which, size_t more) {
        const size_t used = fill[which] * size[which];
        if (used + more <= capacity[which]) {
            return true;
        }
        const size_t grown = std::max(std::max(capacity[which] * 2, used + more + more / 8), size_t(1) << 20);
        GLuint larger = 0;
        glGenBuffers(1, &larger);
        glBindBuffer(target[which], larger);
        glBufferData(target[which], GLsizeiptr(grown), nullptr, GL_STATIC_DRAW);
        if (glGetError() == GL_OUT_OF_MEMORY) {
            glDeleteBuffers(1, &larger);
            return false;
        }
        if (used > 0) {
            glBindBuffer(GL_COPY_READ_BUFFER, buffer[which]);
            glBindBuffer(GL_COPY_WRITE_BUFFER, larger);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(used));
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        }
        if (buffer[which] != 0) {
            glDeleteBuffers(1, &buffer[which]);
        }
        buffer[which] = larger;
        capacity[which] = grown;
        return true;
    }

    // Appends the mesh, its indices moved to its vertices' place here (the mesh is changed).
    bool upload(Mesh& mesh) {
        for (uint32_t& index : mesh.indices) {
            index += uint32_t(fill[0]);
        }
        const size_t bytes[2] = {mesh.vertices.size() * size[0], mesh.indices.size() * size[1]};
        const void* data[2] = {mesh.vertices.data(), mesh.indices.data()};
        for (int which = 0; which < 2; which++) {
            if (!reserve(which, bytes[which])) {
                return false;
            }
            glBindBuffer(target[which], buffer[which]);
            glBufferSubData(target[which], GLintptr(fill[which] * size[which]), GLsizeiptr(bytes[which]),
                            data[which]);
        }
        fill[0] += mesh.vertices.size();
        fill[1] += mesh.indices.size();
        return true;
    }

    void release() {
        for (GLuint& name : buffer) {
            if (name != 0) {
                glDeleteBuffers(1, &name);
            }
            name = 0;
        }
        capacity[0] = capacity[1] = fill[0] = fill[1] = 0;
    }
};

// A framebuffer of our own: colour (RGBA8) and depth (24 bits) renderbuffers of one size.
struct OwnFramebuffer {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;

    // Made, or made again at another size; false when WebGL cannot make it complete.
    bool prepare(int wanted, int high) {
        if (framebuffer != 0 && width == wanted && height == high) {
            return true;
        }
        release();
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, wanted, high);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, wanted, high);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        width = wanted;
        height = high;
        if (!complete) {
            release();
        }
        return complete;
    }

    void release() {
        if (framebuffer != 0) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &colour);
            glDeleteRenderbuffers(1, &depth);
        }
        framebuffer = colour = depth = 0;
        width = height = 0;
    }
};

// Copies colour and depth, or colour alone, between two framebuffers of one size; turned over
// (the bottom row becomes the top one) with `turnOver`. Pixel for pixel either way.
void copyFramebuffer(GLuint from, GLuint to, int width, int height, bool depth, bool turnOver = false) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, turnOver ? height : 0, width, turnOver ? 0 : height,
                      GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
}

// The clip coordinates `clip` gives, with y the other way round where `upsideDown`: the matrix's
// row for clip y negated, which is exact.
GlMatrix rowsTurned(GlMatrix clip, bool upsideDown) {
    if (upsideDown) {
        for (int column = 0; column < 4; column++) {
            clip.m[column * 4 + 1] = -clip.m[column * 4 + 1];
        }
    }
    return clip;
}

// Quadrilaterals cut into triangles as the GL here cuts those it is given in an index list, which
// is how the desktop's executor hands over shapes across a side of the view: along the diagonal
// from the second corner to the fourth, (0, 1, 3) and (1, 2, 3), inside the view or not. (The
// plan's own cut, cutIntoTriangles, is the immediate path's, and shapes inside the view come cut
// that way.) Cut along the other diagonal, a sphere across a side is shaded differently inside
// each of its quadrilaterals, by up to 12 levels.
void cutQuadrilaterals(const uint32_t* corners, size_t count, std::vector<uint32_t>& into) {
    for (size_t k = 0; k + 3 < count; k += 4) {
        const uint32_t triangles[6] = {corners[k],     corners[k + 1], corners[k + 3],
                                       corners[k + 1], corners[k + 2], corners[k + 3]};
        into.insert(into.end(), triangles, triangles + 6);
    }
}

} // namespace

struct WebglState final : PlanExecutor {
    std::string failure;
    long calls = 0;     // WebGL calls since the frame began
    long lastCalls = 0; // those of the last whole frame

    GLuint program = 0;
    // One vertex array for each pair of vertices and indices: [stream or kept][as kept or cut], so
    // that a run switches between them in one call.
    GLuint vertexArrays[2][2] = {{0, 0}, {0, 0}};
    GLuint keptPointedAt[2] = {0, 0}; // the kept buffers the kept vertex arrays point at
    // What the program's uniforms hold: the view and the light state last sent.
    bool viewSent = false;
    GlMatrix sentClip{}, sentEye{};
    float sentNormalScale[3] = {0, 0, 0};
    bool lightsSent = false;
    ColorRGBA sentColor{};
    unsigned sentLights = 0;
    GLuint streamVertices = 0, streamIndices = 0, cutIndices = 0;
    GLint clipLocation = -1, eyeLocation = -1, normalScaleLocation = -1, light1Location = -1,
          lightsLocation = -1;

    // The view: the viewport's size and the projection, as the program's view sets them.
    unsigned width = 0, height = 0;
    GlMatrix projection = glIdentityMatrix();

    FramePlan plan{*this};
    OwnFramebuffer scene; // what a frame is drawn into
    OwnFramebuffer layer; // the kept layer: a copy of a frame's still part
    bool sceneReady = false;
    // Frames drawn with their rows the other way round: the clip coordinates' y negated, the
    // picture turned over as it is copied onto the canvas. Mesa keeps a window's rows (and a
    // pbuffer's) top first and rasterises in those coordinates, a framebuffer object's bottom
    // first; the same triangles drawn both ways differ in pixels on their edges and, by the
    // roundings of depth and colour across them, here and there inside. So the frame is drawn
    // here as the program's window and quarnel-render's pbuffer hold it (docs/drawing.md has the
    // figures). Only into our own framebuffer: the canvas, where none could be made, is drawn as
    // it is.
    bool upsideDown = false;
    KeptBuffers kept;
    std::vector<uint32_t> keptIndexCopy; // the kept indices, for cutting kept strips and fans

    // Per part: the runs' indices cut into triangles, and where each run's start and how many.
    Mesh cutting;
    std::vector<uint32_t> cut;
    std::vector<size_t> cutStart, cutCount;

    // A shape drawn here in its own way.
    Mesh own;

    void count(long n = 1) { calls += n; }

    GLuint compile(GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled == 0) {
            char log[1024] = "";
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            failure = std::string("a shader does not compile: ") + log;
        }
        return shader;
    }

    void open() {
        const GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexShaderSource);
        const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentShaderSource);
        if (!failure.empty()) {
            return;
        }
        program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 1, "aNormal");
        glLinkProgram(program);
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0) {
            failure = "the shaders do not link";
            return;
        }
        clipLocation = glGetUniformLocation(program, "uClip");
        eyeLocation = glGetUniformLocation(program, "uEye");
        normalScaleLocation = glGetUniformLocation(program, "uNormalScale");
        light1Location = glGetUniformLocation(program, "uLight1");
        lightsLocation = glGetUniformLocation(program, "uLightsOn");
        glGenBuffers(1, &streamVertices);
        glGenBuffers(1, &streamIndices);
        glGenBuffers(1, &cutIndices);
        glGenVertexArrays(4, &vertexArrays[0][0]);
        pointArrays(Source::stream);
        glUseProgram(program);
        // The fixed state: depth test as the program's (less or equal, cleared to 1), no blending
        // while shapes are drawn, both faces filled, black with alpha 0 behind.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1.0f);
        plan.contextOpened();
    }

    void close() {
        plan.contextClosing();
        scene.release();
        layer.release();
        if (program != 0) {
            glBindVertexArray(0);
            kept.release();
            const GLuint buffers[3] = {streamVertices, streamIndices, cutIndices};
            glDeleteBuffers(3, buffers);
            glDeleteVertexArrays(4, &vertexArrays[0][0]);
            glDeleteProgram(program);
        }
    }

    // --- The seam's side ---

    // True when the plan may place the shape: a usable plan that knows the projection in force.
    bool placedByPlan() {
        if (!plan.usable()) {
            return false;
        }
        if (!plan.knowsProjection()) {
            plan.flush();
            plan.setProjection(projection);
        }
        return true;
    }

    // A shape the plan leaves out: tessellated in eye coordinates and drawn at once under the
    // projection, in the light state asked for, after what the plan had gathered.
    void drawOwnWay(const ShapeKey& key) {
        plan.flush();
        own.clear();
        own.asSent = false;
        tessellateShape(key, plainView(), own);
        if (own.indices.empty()) {
            return;
        }
        const ClipView plain = plainView();
        sendView(rowsTurned(projection, upsideDown), plain);
        sendLightState(plan.color(), plan.lights());
        glBindVertexArray(vertexArrays[0][0]);
        glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(own.vertices.size() * sizeof(MeshVertex)),
                     own.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(own.indices.size() * sizeof(uint32_t)),
                     own.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(own.indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        count(6);
    }

    // --- Uniforms ---

    // Positions under `view`: its diagonal of powers of two and its model-view for the clip view,
    // or the projection itself and the identity where positions are eye coordinates.
    void sendView(const GlMatrix& clipMatrix, const ClipView& view) {
        float normalScale[3];
        glNormalScale(view, normalScale);
        if (viewSent && memcmp(&sentClip, &clipMatrix, sizeof sentClip) == 0 &&
            memcmp(&sentEye, &view.clipModelView, sizeof sentEye) == 0 &&
            memcmp(sentNormalScale, normalScale, sizeof sentNormalScale) == 0) {
            return;
        }
        viewSent = true;
        sentClip = clipMatrix;
        sentEye = view.clipModelView;
        memcpy(sentNormalScale, normalScale, sizeof sentNormalScale);
        glUniformMatrix4fv(clipLocation, 1, GL_FALSE, clipMatrix.m);
        glUniformMatrix4fv(eyeLocation, 1, GL_FALSE, view.clipModelView.m);
        glUniform3fv(normalScaleLocation, 1, normalScale);
        count(3);
    }

    void sendLightState(const ColorRGBA& color, unsigned lights) {
        if (lightsSent && memcmp(&sentColor, &color, sizeof sentColor) == 0 && sentLights == lights) {
            return;
        }
        lightsSent = true;
        sentColor = color;
        sentLights = lights;
        const float light1[3] = {color.r, color.g, color.b};
        const float on[4] = {float(lights & 1u), float((lights >> 1) & 1u), float((lights >> 2) & 1u),
                             float((lights >> 3) & 1u)};
        glUniform3fv(light1Location, 1, light1);
        glUniform4fv(lightsLocation, 1, on);
        count(2);
    }

    // Points the two vertex arrays of `source` at its vertex buffer, and at its own index buffer
    // and the cut indices' one.
    void pointArrays(Source source) {
        const int from = source == Source::stream ? 0 : 1;
        const GLuint vertices = source == Source::stream ? streamVertices : kept.buffer[0];
        const GLuint indices[2] = {source == Source::stream ? streamIndices : kept.buffer[1], cutIndices};
        for (int cutOnes = 0; cutOnes < 2; cutOnes++) {
            glBindVertexArray(vertexArrays[from][cutOnes]);
            glBindBuffer(GL_ARRAY_BUFFER, vertices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices[cutOnes]);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            count(7);
        }
        glBindVertexArray(0);
        count();
        if (source == Source::kept) {
            keptPointedAt[0] = kept.buffer[0];
            keptPointedAt[1] = kept.buffer[1];
        }
    }

    // --- The plan's side ---

    void drawPart(const PlanPart& part) override {
        // The runs WebGL cannot draw as they are, cut into triangles first, into one index buffer.
        bool streamed = false;
        cut.clear();
        cutStart.assign(part.runCount, 0);
        cutCount.assign(part.runCount, 0);
        for (size_t i = 0; i < part.runCount; i++) {
            const PlanRun& run = part.runs[i];
            streamed = streamed || run.streamed;
            if (run.mode == MeshMode::triangles) {
                continue;
            }
            const uint32_t* indices = run.streamed ? part.stream->indices.data() : keptIndexCopy.data();
            cutStart[i] = cut.size();
            if (run.mode == MeshMode::quadrilaterals) {
                cutQuadrilaterals(indices + run.firstIndex, run.indexCount, cut);
            } else {
                cutting.clear();
                cutting.indices.assign(indices + run.firstIndex, indices + run.firstIndex + run.indexCount);
                cutting.pieces.push_back({run.mode, 0, run.indexCount});
                cutIntoTriangles(cutting, 0);
                cut.insert(cut.end(), cutting.indices.begin(), cutting.indices.end());
            }
            cutCount[i] = cut.size() - cutStart[i];
        }

        GlMatrix clipMatrix{};
        for (int i = 0; i < 4; i++) {
            clipMatrix.m[i * 5] = part.view->clipScale[i];
        }
        sendView(rowsTurned(clipMatrix, upsideDown), *part.view);
        if (keptPointedAt[0] != kept.buffer[0] || keptPointedAt[1] != kept.buffer[1]) {
            pointArrays(Source::kept);
        }
        // The frame's stream, and the cut indices, into their buffers (through a vertex array, as
        // an index buffer is a vertex array's).
        if (streamed) {
            glBindVertexArray(vertexArrays[0][0]);
            glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(part.stream->vertices.size() * sizeof(MeshVertex)),
                         part.stream->vertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(part.stream->indices.size() * sizeof(uint32_t)),
                         part.stream->indices.data(), GL_STREAM_DRAW);
            count(4);
        }
        if (!cut.empty()) {
            glBindVertexArray(vertexArrays[0][1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cut.size() * sizeof(uint32_t)), cut.data(),
                         GL_STREAM_DRAW);
            count(2);
        }

        // Each run drawn, in the plan's order; runs after each other that draw from the same
        // vertex array in the same light state, their triangles joining on in its indices (cut
        // runs one after the other always do), are one call, which draws the same triangles in
        // the same order.
        GLuint bound = 0;
        for (size_t i = 0; i < part.runCount;) {
            const PlanRun& run = part.runs[i];
            const PlanLightState& state = part.states[run.state];
            const bool whole = run.mode == MeshMode::triangles;
            const GLuint wanted = vertexArrays[run.streamed ? 0 : 1][whole ? 0 : 1];
            const size_t first = whole ? run.firstIndex : cutStart[i];
            size_t drawn = whole ? run.indexCount : cutCount[i];
            for (i++; i < part.runCount; i++) {
                const PlanRun& next = part.runs[i];
                const PlanLightState& nextState = part.states[next.state];
                const bool nextWhole = next.mode == MeshMode::triangles;
                if (next.streamed != run.streamed || nextWhole != whole ||
                    (nextWhole ? next.firstIndex : cutStart[i]) != first + drawn ||
                    nextState.lights != state.lights ||
                    memcmp(&nextState.color, &state.color, sizeof state.color) != 0) {
                    break;
                }
                drawn += nextWhole ? next.indexCount : cutCount[i];
            }
            sendLightState(state.color, state.lights);
            if (wanted != bound) {
                glBindVertexArray(wanted);
                bound = wanted;
                count();
            }
            glDrawElements(GL_TRIANGLES, GLsizei(drawn), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(first * sizeof(uint32_t)));
            count();
        }
        glBindVertexArray(0);
        count();
    }

    // The lights are uniforms given with every light state.
    void applyLights(unsigned) override {}

    size_t keptIndices() const override { return kept.fill[1]; }
    bool reserveKept(size_t vertices, size_t indices) override {
        glBindVertexArray(0);
        keptIndexCopy.reserve(keptIndexCopy.size() + indices);
        return kept.reserve(0, vertices * sizeof(MeshVertex)) && kept.reserve(1, indices * sizeof(uint32_t));
    }
    KeptUpload keepMesh(Mesh& mesh) override {
        glBindVertexArray(0);
        const size_t before = kept.fill[1];
        if (!kept.upload(mesh)) {
            return KeptUpload::outOfMemory;
        }
        // The mesh's indices now point at the kept vertices.
        keptIndexCopy.resize(before);
        keptIndexCopy.insert(keptIndexCopy.end(), mesh.indices.begin(), mesh.indices.end());
        return KeptUpload::done;
    }
    void dropKept() override {
        glBindVertexArray(0);
        kept.release();
        keptIndexCopy.clear();
    }

    // The kept layer: a framebuffer of our own beside the one the frame is drawn into.
    LayerView layerView() override {
        LayerView view{};
        view.projection = projection;
        view.viewport[2] = int(width);
        view.viewport[3] = int(height);
        return view;
    }
    bool prepareLayer(const LayerView& view) override {
        const bool made = layer.prepare(view.viewport[2], view.viewport[3]);
        bindScene();
        return made;
    }
    bool copyIntoLayer(const LayerView& view) override { return copyLayer(view, true); }
    bool copyFromLayer(const LayerView& view) override { return copyLayer(view, false); }
    bool copyLayer(const LayerView& view, bool intoLayer) {
        if (!sceneReady || layer.framebuffer == 0) {
            return false;
        }
        const GLuint from = intoLayer ? scene.framebuffer : layer.framebuffer;
        const GLuint to = intoLayer ? layer.framebuffer : scene.framebuffer;
        copyFramebuffer(from, to, view.viewport[2], view.viewport[3], true);
        bindScene();
        count(4);
        return glGetError() == GL_NO_ERROR;
    }
    void clearFrame() override {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        count();
    }
    void layerFailed() override { layer.release(); }

    // The frame's own framebuffer, for drawing and reading; the canvas's where none could be made.
    void bindScene() {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneReady ? scene.framebuffer : 0);
        count();
    }
    void keepingFailed(const char*, const ColorRGBA&) override {}
};

WebglBackend::WebglBackend() : state(new WebglState()) {
    state->open();
}

WebglBackend::~WebglBackend() {
    state->close();
}

bool WebglBackend::ready() const {
    return state->failure.empty();
}

const std::string& WebglBackend::failure() const {
    return state->failure;
}

long WebglBackend::callsLastFrame() const {
    return state->lastCalls;
}

void WebglBackend::beginFrame() {
    WebglState& s = *state;
    s.plan.beginFrame();
    s.calls = 0;
    s.bindScene();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.count();
}

void WebglBackend::frameDrawingState() {
    // Depth test on and blending off hold for the whole frame (set once with the program).
    state->plan.frameDrawingState();
}

void WebglBackend::endFrame() {
    WebglState& s = *state;
    s.plan.finishDrawing();
    s.plan.endFrame();
    // The frame onto the canvas, the right way up, and the canvas stays bound: what the page reads
    // is the picture.
    if (s.sceneReady) {
        copyFramebuffer(s.scene.framebuffer, 0, int(s.width), int(s.height), false, s.upsideDown);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        s.count(4);
    }
    s.lastCalls = s.calls;
}

void WebglBackend::loadIdentity() {
    state->plan.loadIdentity();
}

void WebglBackend::translate(float x, float y, float z) {
    state->plan.translate(x, y, z);
}

void WebglBackend::rotate(float angleDegrees, float x, float y, float z) {
    state->plan.rotate(angleDegrees, x, y, z);
}

void WebglBackend::pushMatrix() {
    state->plan.pushMatrix();
}

void WebglBackend::popMatrix() {
    state->plan.popMatrix();
}

void WebglBackend::lightColor(const ColorRGBA& color) {
    state->plan.lightColor(color);
}

void WebglBackend::enableLight(int light) {
    if (light >= 0 && light < 4) {
        state->plan.enableLight(light);
    }
}

void WebglBackend::disableLight(int light) {
    if (light >= 0 && light < 4) {
        state->plan.disableLight(light);
    }
}

void WebglBackend::sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    WebglState& s = *state;
    const SphereCall call{x, y, z, sphereRadius, slices, stacks};
    if (!s.placedByPlan() || !s.plan.sphere(call)) {
        s.drawOwnWay(ShapeKey::ofSphere(call, s.plan.modelView()));
    }
}

void WebglBackend::cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                            float topRadius, int slices, int caps) {
    WebglState& s = *state;
    const CylinderCall call{x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps};
    if (!s.placedByPlan() || !s.plan.cylinder(call)) {
        s.drawOwnWay(ShapeKey::ofCylinder(call, s.plan.modelView()));
    }
}

void WebglBackend::resize(unsigned width, unsigned height, int ortho) {
    WebglState& s = *state;
    s.plan.finishFrame();
    s.width = width;
    s.height = height == 0 ? 1 : height;
    glViewport(0, 0, GLsizei(width), GLsizei(s.height));
    s.count();
    s.sceneReady = s.scene.prepare(int(width), int(s.height));
    s.upsideDown = s.sceneReady;
    s.bindScene();
    s.projection = glViewProjection(width, height, ortho);
    s.plan.projectionChanged();
}

bool WebglBackend::readPixels(int& width, int& height, std::vector<unsigned char>& rgb) {
    WebglState& s = *state;
    s.plan.finishFrame();
    width = int(s.width);
    height = int(s.height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The frame as drawn so far, from our own framebuffer (which keeps it after the copy onto the
    // canvas), its rows put back the right way; the canvas where there is none.
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    GLint reading = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneReady ? s.scene.framebuffer : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(reading));
    rgb.resize(size_t(width) * size_t(height) * 3);
    for (size_t row = 0; row < size_t(height); row++) {
        const size_t from = s.upsideDown ? size_t(height) - 1 - row : row;
        for (size_t x = 0; x < size_t(width); x++) {
            const unsigned char* pixel = &rgba[(from * size_t(width) + x) * 4];
            unsigned char* to = &rgb[(row * size_t(width) + x) * 3];
            to[0] = pixel[0];
            to[1] = pixel[1];
            to[2] = pixel[2];
        }
    }
    return true;
}
