// Versioned
