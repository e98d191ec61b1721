#pragma once

#include "MVideo.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class QOpenGLShaderProgram;

// The OpenGL surface of the GPU route: the decoder's planar YUV pictures go
// up as three luminance textures, and the fragment shader converts them to
// RGB while the quad scales them to the widget.
class MVideoG : public MVideo, public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit MVideoG(QWidget *parent);
    ~MVideoG() override;

    void SetGeometry(QPoint position, QSize size) override;

    // The fragment shader for a desktop context, or for OpenGL ES at the
    // precision of "vquality".
    static QString FragmentSource(bool es, int quality);
    static const char *const vertexSource;

protected:
    void ShowSurface(bool shown) override;
    void FrameChanged() override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    QOpenGLShaderProgram *program = nullptr; // child of this widget
    GLuint textures[3] = {0, 0, 0};          // Y, U, V
    QSize planeSizes[3];                     // of each texture's storage
};
