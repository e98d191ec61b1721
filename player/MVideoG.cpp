#include "MVideoG.h"

#include "Settings.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

extern "C" {
#include <libavutil/frame.h>
}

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
    return QString("%1varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tU;uniform "
                   "sampler2D tV;void main(void) {vec3 yuv; vec3 rgb;yuv.x = texture2D(tY, "
                   "tOut).r - 0.07;yuv.y = texture2D(tU, tOut).r - 0.5;yuv.z = texture2D(tV, "
                   "tOut).r - 0.5;rgb = mat3(1.2,\t\t\t1.2,\t\t\t1.2,0,\t\t\t\t-0.40,\t\t2.00,"
                   "1.6,\t\t\t-0.80,\t\t0) * yuv;gl_FragColor = vec4(rgb, 1);}")
        .arg(precision);
}

MVideoG::MVideoG(QWidget *parent) : QOpenGLWidget(parent) {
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
    program->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                     FragmentSource(es, Settings::Instance().vquality));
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
    if (!frame) {
        glClearColor(0, 0, 0, 0);
        return;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? frame->width / 2 : frame->width;
        const int h = plane ? frame->height / 2 : frame->height;
        glActiveTexture(GL_TEXTURE0 + plane);
        glBindTexture(GL_TEXTURE_2D, textures[plane]);
        // Rows of a plane are linesize bytes apart, often more than its width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, frame->linesize[plane]);
        // Same size as the last picture: the texture's storage is reused and
        // only its texels are replaced, which is the same picture for less
        // work in the driver.
        if (QSize(w, h) == planeSizes[plane]) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                            frame->data[plane]);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         frame->data[plane]);
            planeSizes[plane] = QSize(w, h);
        }
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
