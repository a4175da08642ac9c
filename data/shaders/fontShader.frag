#version 330 core

in vec2 texCoords;

// The glyph texture holds coverage in its red channel.
uniform sampler2D tex0;
uniform vec4 color;

out vec4 fragColor;

void main() {
    float coverage = texture(tex0, texCoords).r;
    // Only the glyph's own pixels: in blend modes that ignore alpha, the rest of its quad
    // would show as a box.
    if (coverage == 0.0) {
        discard;
    }
    fragColor = vec4(color.rgb, color.a * coverage);
}
