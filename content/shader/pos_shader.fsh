// Opaque white where geometry covers.
void main() {
    gl_FragColor = vec4(1.0);
}
