#version 330 core

in vec2 texCoords;
flat in vec4 tint;

// A glyph page: coverage in alpha, white in colour.
uniform sampler2D tex0;

out vec4 fragColor;

void main() {
    vec4 texel = texture(tex0, texCoords);
    // Only the glyph's own pixels: in blend modes that ignore alpha, the rest of its quad
    // would show as a box.
    if (texel.a == 0.0) {
        discard;
    }
    fragColor = texel * tint;
}
