// The explanation beside an entry that only the web administration panel may change, with a
// button that opens the panel's page for it.
import type { ReactNode } from "react";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { isPresentId } from "@/data/ids";
import { Button } from "@/ui/button";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/ui/tooltip";
import { openExternalUrl, webPanelUrl } from "@/session";

export const WEB_PANEL_ONLY =
  "Para proteger tu negocio, las configuraciones avanzadas solo se gestionan desde el panel web.";

interface WebPanelTooltipProps {
  // The entry's label, which picks the panel page.
  label: string;
  text: string;
  hidePanelButton?: boolean;
  children: ReactNode;
}

export function WebPanelTooltip({ label, text, hidePanelButton, children }: WebPanelTooltipProps) {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  const showButton = !hidePanelButton && isPresentId(businessId);
  return (
    <Tooltip delayDuration={0}>
      <TooltipTrigger asChild>{children}</TooltipTrigger>
      <TooltipContent side="right" className="flex w-64 flex-col gap-2 p-3">
        <p className="text-xs leading-relaxed">{text}</p>
        {showButton && (
          <Button
            size="sm"
            variant="secondary"
            className="w-full"
            onClick={(event) => {
              event.stopPropagation();
              void openExternalUrl(webPanelUrl(label, Number(businessId)));
            }}
          >
            Ir al panel WEB
          </Button>
        )}
      </TooltipContent>
    </Tooltip>
  );
}
