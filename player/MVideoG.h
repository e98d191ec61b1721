#pragma once

#include "MVideo.h"

#include <QGenericMatrix>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <vector>

class QOpenGLShaderProgram;

// The OpenGL surface of the GPU route: the decoder's planar YUV pictures (8
// to 16 bits, any chroma size the pipeline lets through) go up as three
// luminance textures, and the fragment shader converts them to RGB by the
// picture's range and colour standard while the quad scales them to the
// widget.
class MVideoG : public MVideo, public QOpenGLWidget, protected QOpenGLFunctions {
public:
    // quality: the precision of OpenGL ES shading, as "vquality" chooses.
    MVideoG(int quality, QWidget *parent);
    ~MVideoG() override;

    void SetGeometry(QPoint position, QSize size) override;

    // The fragment shader for a desktop context, or for OpenGL ES at the
    // precision of "vquality".
    static QString FragmentSource(bool es, int quality);
    static const char *const vertexSource;
    // Y'CbCr (Y in 0..1, Cb and Cr in -0.5..0.5) to R'G'B' for an FFmpeg
    // colour space.
    static QMatrix3x3 ToRgb(int colorspace);

protected:
    void ShowSurface(bool shown) override;
    void FrameChanged() override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    QOpenGLShaderProgram *program = nullptr;   // child of this widget
    GLuint textures[3] = {0, 0, 0};            // Y, U, V
    QSize planeSizes[3];                       // of each texture's storage
    bool planeWide[3] = {false, false, false}; // 16-bit storage
    std::vector<uint8_t> scratch;              // samples cut to 8 bits (OpenGL ES)
    int shading;                               // "vquality" when the surface was made
};
