#include "MVideoG.h"

#include "VideoPipeline.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#ifndef GL_LUMINANCE16
#define GL_LUMINANCE16 0x8042
#endif

namespace {
// The quad over the whole widget as a triangle strip; the picture's top row
// is texture row 0.
const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
const GLfloat coordinates[] = {0, 1, 1, 1, 0, 0, 1, 0};
const char *const samplers[] = {"tY", "tU", "tV"};
} // namespace

const char *const MVideoG::vertexSource =
    "attribute vec4 vIn;attribute vec2 tIn;varying vec2 tOut;void main(void) {gl_Position = "
    "vIn;tOut = tIn;}";

QString MVideoG::FragmentSource(bool es, int quality) {
    const QString precision = es ? QString("precision %1 float;")
                                       .arg(quality == 3   ? "lowp"
                                            : quality == 2 ? "mediump"
                                                           : "highp")
                                 : QString();
    // Samples become 8-bit code values (scale), lose their black level and
    // mid-point (offset) and are stretched to 0..1 and -0.5..0.5 (range);
    // the matrix of the stream's colour standard turns them into RGB.
    return QString("%1varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tU;uniform "
                   "sampler2D tV;uniform float scale;uniform vec3 offset;uniform vec3 range;"
                   "uniform mat3 toRgb;void main(void) {vec3 yuv = (vec3(texture2D(tY, tOut).r, "
                   "texture2D(tU, tOut).r, texture2D(tV, tOut).r) * scale - offset) / range;"
                   "gl_FragColor = vec4(clamp(toRgb * yuv, 0.0, 1.0), 1);}")
        .arg(precision);
}

QMatrix3x3 MVideoG::ToRgb(int colorspace) {
    // Luma weights of red and blue by standard; BT.601 for the rest.
    double kr = 0.299, kb = 0.114;
    if (colorspace == AVCOL_SPC_BT709) {
        kr = 0.2126;
        kb = 0.0722;
    } else if (colorspace == AVCOL_SPC_BT2020_NCL || colorspace == AVCOL_SPC_BT2020_CL) {
        kr = 0.2627;
        kb = 0.0593;
    } else if (colorspace == AVCOL_SPC_SMPTE240M) {
        kr = 0.212;
        kb = 0.087;
    }
    const double kg = 1 - kr - kb;
    const float rows[] = {1,
                          0,
                          float(2 * (1 - kr)),
                          1,
                          float(-2 * kb * (1 - kb) / kg),
                          float(-2 * kr * (1 - kr) / kg),
                          1,
                          float(2 * (1 - kb)),
                          0};
    return QMatrix3x3(rows);
}

MVideoG::MVideoG(int quality, QWidget *parent) : QOpenGLWidget(parent), shading(quality) {
    lower();
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MVideoG::~MVideoG() {
    makeCurrent();
    if (textures[0]) glDeleteTextures(3, textures);
    doneCurrent();
}

void MVideoG::SetGeometry(QPoint position, QSize size) {
    move(position);
    resize(size);
}

void MVideoG::ShowSurface(bool shown) {
    setVisible(shown);
}

void MVideoG::FrameChanged() {
    // At once, as the painted surface does: a scheduled update would merge
    // pictures that arrive close together, and one of them would never be
    // seen.
    repaint();
}

void MVideoG::initializeGL() {
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);

    const bool es = context()->isOpenGLES();
    program = new QOpenGLShaderProgram(this);
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentSource(es, shading));
    program->bindAttributeLocation("vIn", 0);
    program->bindAttributeLocation("tIn", 1);
    program->link();
    program->bind();

    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glEnableVertexAttribArray(1);

    for (int unit = 0; unit < 3; ++unit) {
        glGenTextures(1, &textures[unit]);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        program->setUniformValue(samplers[unit], unit);
    }
    glClearColor(0, 0, 0, 0);
}

void MVideoG::resizeGL(int width, int height) {
    glViewport(0, 0, width, height ? height : 1);
}

void MVideoG::paintGL() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const AVPixFmtDescriptor *d =
        frame ? av_pix_fmt_desc_get(AVPixelFormat(frame->format)) : nullptr;
    if (!d || !VideoPipeline::GpuDraws(frame->format)) {
        glClearColor(0, 0, 0, 0);
        return;
    }
    const int depth = d->comp[0].depth;
    const bool wide = depth > 8; // two bytes a sample
    // OpenGL ES 2 has no 16-bit textures: such samples go up cut to 8 bits.
    const bool narrow = wide && context()->isOpenGLES();
    const bool full =
        frame->color_range == AVCOL_RANGE_JPEG || QByteArray(d->name).startsWith("yuvj");
    // A 16-bit texel reads as v / 65535; v of a d-bit sample is 2^(d-8)
    // times its 8-bit code value.
    program->setUniformValue("scale",
                             wide && !narrow ? 65535.0f / float(1 << (depth - 8)) : 255.0f);
    program->setUniformValue("offset", full ? QVector3D(0, 128, 128) : QVector3D(16, 128, 128));
    program->setUniformValue("range", full ? QVector3D(255, 255, 255) : QVector3D(219, 224, 224));
    program->setUniformValue(
        "toRgb", ToRgb(VideoPipeline::Colorspace(frame->colorspace, frame->width, frame->height)));
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? AV_CEIL_RSHIFT(frame->width, d->log2_chroma_w) : frame->width;
        const int h = plane ? AV_CEIL_RSHIFT(frame->height, d->log2_chroma_h) : frame->height;
        const uint8_t *texels = frame->data[plane];
        int rowLength = frame->linesize[plane] / (wide ? 2 : 1);
        if (narrow) {
            scratch.resize(size_t(w) * size_t(h));
            for (int y = 0; y < h; ++y) {
                const auto *in =
                    reinterpret_cast<const uint16_t *>(texels + y * frame->linesize[plane]);
                for (int x = 0; x < w; ++x)
                    scratch[size_t(y) * size_t(w) + size_t(x)] = uint8_t(in[x] >> (depth - 8));
            }
            texels = scratch.data();
            rowLength = w;
        }
        const bool sixteen = wide && !narrow;
        glActiveTexture(GL_TEXTURE0 + plane);
        glBindTexture(GL_TEXTURE_2D, textures[plane]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows of a plane are linesize bytes apart, often more than its width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        const GLenum type = sixteen ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
        // Same size and depth as the last picture: the texture's storage is
        // reused and only its texels are replaced, which is the same picture
        // for less work in the driver.
        if (QSize(w, h) == planeSizes[plane] && sixteen == planeWide[plane]) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_LUMINANCE, type, texels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, sixteen ? GL_LUMINANCE16 : GL_LUMINANCE, w, h, 0,
                         GL_LUMINANCE, type, texels);
            planeSizes[plane] = QSize(w, h);
            planeWide[plane] = sixteen;
        }
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
