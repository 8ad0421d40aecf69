// The WebGL2 back end. The model-view matrix is kept here with the GL's own arithmetic, every shape
// is tessellated as the cached path tessellates it and placed through its clip view, and the
// frame's triangles go to WebGL in a few calls: one for each run of shapes drawn in one light
// state. The vertex shader computes the fixed-function lighting the program's GL state asks for.
#include "draw/web/webgl_backend.h"

#include "draw/cached/clip_view.h"
#include "draw/cached/gl_matrix.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cached/shape_key.h"
#include "draw/web/gl_projection.h"

#include <GLES3/gl3.h> // Required for: WebGL2, as Emscripten offers it
#include <cstddef>     // Required for: offsetof
#include <cstdint>     // Required for: uint32_t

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
// coordinates lighting uses; normals are multiplied back by the view's normal scale.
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

// Indices gathered at most before they go to WebGL: the memory stays small, a frame of many
// shapes takes a few more calls.
constexpr size_t batchIndexLimit = size_t(1) << 20;

// The lights a new context has on: light 1 (see setFixedGlState).
constexpr unsigned fixedLights = 1u << 1;

} // namespace

struct WebglState {
    std::string failure;
    long calls = 0;     // WebGL calls since the frame began
    long lastCalls = 0; // those of the last whole frame

    GLuint program = 0, vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint clipLocation = -1, eyeLocation = -1, normalScaleLocation = -1, light1Location = -1,
          lightsLocation = -1;

    // The view: viewport size, projection, and where shapes are placed under it.
    unsigned width = 0, height = 0;
    GlMatrix projection = glIdentityMatrix();
    ClipView view = plainView();
    bool viewUsable = false;
    bool viewSent = false; // the uniforms of the view are in the program

    // The model-view matrix and the stack below it.
    GlMatrix modelView = glIdentityMatrix();
    std::vector<GlMatrix> stack;

    // The light state asked for, and the one the gathered triangles are to be drawn in.
    ColorRGBA color = lightWhite1;
    unsigned lights = fixedLights;
    ColorRGBA gatheredColor = lightWhite1;
    unsigned gatheredLights = fixedLights;

    Mesh stream; // this frame's triangles not yet drawn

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

        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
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
    }

    // The view's uniforms: the clip view's diagonal and model-view, or the projection itself.
    void sendView() {
        GlMatrix clip{};
        GlMatrix eye = view.clipModelView;
        if (viewUsable) {
            for (int i = 0; i < 4; i++) {
                clip.m[i * 5] = view.clipScale[i];
            }
        } else {
            clip = projection;
            eye = glIdentityMatrix();
        }
        glUniformMatrix4fv(clipLocation, 1, GL_FALSE, clip.m);
        glUniformMatrix4fv(eyeLocation, 1, GL_FALSE, eye.m);
        glUniform3fv(normalScaleLocation, 1, view.normalScale);
        count(3);
        viewSent = true;
    }

    // Draws the gathered triangles in the light state they were gathered in.
    void flush() {
        if (stream.indices.empty()) {
            return;
        }
        if (!viewSent) {
            sendView();
        }
        const float light1[3] = {gatheredColor.r, gatheredColor.g, gatheredColor.b};
        const float on[4] = {float(gatheredLights & 1u), float((gatheredLights >> 1) & 1u),
                             float((gatheredLights >> 2) & 1u), float((gatheredLights >> 3) & 1u)};
        glUniform3fv(light1Location, 1, light1);
        glUniform4fv(lightsLocation, 1, on);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.vertices.size() * sizeof(MeshVertex)),
                     stream.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(stream.indices.size() * sizeof(uint32_t)),
                     stream.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(stream.indices.size()), GL_UNSIGNED_INT, nullptr);
        count(5);
        stream.clear();
    }

    // Tessellates a shape into the stream, drawing first what was gathered in another light
    // state. A shape that lies wholly beyond a side of the view volume is left out.
    void shape(const ShapeKey& key) {
        const bool sameState = color.r == gatheredColor.r && color.g == gatheredColor.g &&
                               color.b == gatheredColor.b && lights == gatheredLights;
        if (!sameState || stream.indices.size() >= batchIndexLimit) {
            flush();
            gatheredColor = color;
            gatheredLights = lights;
        }
        const size_t vertices = stream.vertices.size(), indices = stream.indices.size();
        stream.outsideAny = 0;
        stream.outsideAll = ~0u;
        stream.asSent = false;
        tessellateShape(key, view, stream);
        if (stream.outsideAll != 0) {
            stream.vertices.resize(vertices);
            stream.indices.resize(indices);
        }
    }
};

WebglBackend::WebglBackend() : state(new WebglState()) {
    state->open();
}

WebglBackend::~WebglBackend() {
    if (state->program != 0) {
        glDeleteBuffers(1, &state->vertexBuffer);
        glDeleteBuffers(1, &state->indexBuffer);
        glDeleteVertexArrays(1, &state->vertexArray);
        glDeleteProgram(state->program);
    }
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
    s.stream.clear();
    s.calls = 0;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.count();
    s.modelView = glIdentityMatrix();
}

void WebglBackend::frameDrawingState() {
    // Depth test on and blending off for the whole frame (set once with the program).
}

void WebglBackend::endFrame() {
    WebglState& s = *state;
    s.flush();
    s.modelView = glIdentityMatrix();
    s.lastCalls = s.calls;
}

void WebglBackend::loadIdentity() {
    state->modelView = glIdentityMatrix();
}

void WebglBackend::translate(float x, float y, float z) {
    glTranslateMatrix(state->modelView, x, y, z);
}

void WebglBackend::rotate(float angleDegrees, float x, float y, float z) {
    glRotateMatrix(state->modelView, angleDegrees, x, y, z);
}

void WebglBackend::pushMatrix() {
    state->stack.push_back(state->modelView);
}

void WebglBackend::popMatrix() {
    // As the GL, a pop of an empty stack changes nothing.
    if (!state->stack.empty()) {
        state->modelView = state->stack.back();
        state->stack.pop_back();
    }
}

void WebglBackend::lightColor(const ColorRGBA& color) {
    state->color = color;
}

void WebglBackend::enableLight(int light) {
    if (light >= 0 && light < 4) {
        state->lights |= 1u << light;
    }
}

void WebglBackend::disableLight(int light) {
    if (light >= 0 && light < 4) {
        state->lights &= ~(1u << light);
    }
}

void WebglBackend::sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    state->shape(ShapeKey::ofSphere(SphereCall{x, y, z, sphereRadius, slices, stacks}, state->modelView));
}

void WebglBackend::cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                            float topRadius, int slices, int caps) {
    state->shape(ShapeKey::ofCylinder(
        CylinderCall{x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps}, state->modelView));
}

void WebglBackend::resize(unsigned width, unsigned height, int ortho) {
    WebglState& s = *state;
    s.flush();
    s.width = width;
    s.height = height == 0 ? 1 : height;
    glViewport(0, 0, GLsizei(width), GLsizei(s.height));
    s.count();
    s.projection = glViewProjection(width, height, ortho);
    s.viewUsable = makeClipView(s.projection, s.view);
    if (!s.viewUsable) {
        s.view = plainView();
    }
    s.view.projection = s.viewUsable ? s.projection : glIdentityMatrix();
    s.viewSent = false;
}

bool WebglBackend::readPixels(int& width, int& height, std::vector<unsigned char>& rgb) {
    WebglState& s = *state;
    width = int(s.width);
    height = int(s.height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rgb.resize(size_t(width) * size_t(height) * 3);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; i++) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return true;
}
