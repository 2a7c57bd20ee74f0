import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";

function StartPage() {
  return <main className="p-8 font-sans text-lg">Quelvora Ventas</main>;
}

const rootElement = document.getElementById("root");
if (rootElement) {
  createRoot(rootElement).render(
    <StrictMode>
      <StartPage />
    </StrictMode>,
  );
}
