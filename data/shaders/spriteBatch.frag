#version 330 core

in vec2 texCoords;
flat in vec4 tint;

uniform sampler2D tex0;

out vec4 fragColor;

void main() {
    // A shape's vertex has a v far below any texture's and its coverage in u.
    if (texCoords.y < -8192.0) {
        float coverage = clamp(texCoords.x, 0.0, 1.0);
        if (coverage == 0.0) {
            discard;
        }
        fragColor = vec4(tint.rgb, tint.a * coverage);
        return;
    }
    fragColor = texture(tex0, texCoords) * tint;
}
